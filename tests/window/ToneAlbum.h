#pragma once

// An album of one-minute FLAC tones by one artist, put in the fixture's music library: the
// window tests that play something start from one.

#include "WindowFixture.h"
#include "common/GeneratedMedia.h"

#include "model/TrackMetadata.h"

#include <QList>

namespace lirra::test::window {

struct ToneAlbum {
    QString artist;
    QString album;
    QString trackTitle; // "%1" is the track number
    int tracks = 2;
    QString mediaFolder;  // where the generated tones are cached
    double firstHz = 330; // each next track one step higher
    double stepHz = 55;
};

// The album's tracks as the player takes them.
inline QList<TrackMetadata> addToneAlbum(Fixture &f, const ToneAlbum &spec)
{
    QList<TrackMetadata> album;
    auto &lib = f.server.library();
    const QString artist = lib.addArtist(spec.artist);
    const QString albumId = lib.addAlbum(f.musicId, spec.album, {artist});
    for (int i = 0; i < spec.tracks; ++i) {
        const QString title = spec.trackTitle.arg(i + 1);
        const QString id = lib.addTrack(albumId, title, i + 1, 60, {artist});
        f.server.addMediaFile(id, generatedTone(spec.mediaFolder, standin::AudioFormat::Flac, 60, spec.firstHz + spec.stepHz * i),
                              "audio/flac");
        TrackMetadata t;
        t.raw.Id = id;
        t.raw.Name = title;
        t.raw.AlbumId = albumId;
        t.raw.Album = spec.album;
        t.raw.ArtistItems = QList<NameGuidPair>{{artist, spec.artist}};
        t.raw.RunTimeTicks = qint64(60) * 10'000'000;
        album.append(t);
    }
    return album;
}

} // namespace lirra::test::window
