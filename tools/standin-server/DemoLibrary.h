#pragma once

// The demo library of `lirra-standin-server --demo`: a user, two music libraries, a few albums
// by a few artists with short real audio files (one album on two discs, one of 100 tracks), a
// playlist, two collections, genres with and without artwork, favourites and timed lyrics; a
// second user ("guest") who owns no playlists;
// on request a third, generated library large enough for the benchmarks. Item ids come from
// the names, so they are the same at every start.

#include <QString>

namespace lirra::standin {

class StandinServer;

struct DemoOptions {
    QString dataDir;                    // generated audio goes to <dataDir>/media, once
    QString userName = QStringLiteral("demo");
    QString password = QStringLiteral("demo");
    QString guestName = QStringLiteral("guest");
    QString guestPassword = QStringLiteral("guest");
    // Adds the music library "Large Library" (no audio files behind its tracks).
    bool largeLibrary = false;
};

// The size of the large library.
constexpr int kLargeLibraryTracks = 20000;
constexpr int kLargeLibraryAlbums = 5000;
constexpr int kLargeLibraryArtists = 2000;

// Fills the server's library and registers each track's audio file with the server, rendering
// the files that the data folder does not hold yet (a few seconds at the first start only).
// Returns false with a message when a file cannot be made.
bool buildDemoLibrary(StandinServer &server, const DemoOptions &options, QString *error = nullptr);

} // namespace lirra::standin
