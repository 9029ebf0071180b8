// The demo library of the stand-in server (see DemoLibrary.h).

#include "DemoLibrary.h"

#include "MediaGenerator.h"
#include "StandinServer.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

namespace lirra::standin {

namespace {

struct DemoAlbum {
    const char *view;
    const char *artist;
    const char *name;
    int year;
    const char *genre;
    AudioFormat format;
    QList<const char *> tracks;
};

QString codecOf(AudioFormat format)
{
    switch (format) {
    case AudioFormat::Wav: return QStringLiteral("pcm_s16le");
    case AudioFormat::Flac: return QStringLiteral("flac");
    case AudioFormat::Mp3: return QStringLiteral("mp3");
    case AudioFormat::Vorbis: return QStringLiteral("vorbis");
    case AudioFormat::Opus: return QStringLiteral("opus");
    }
    return {};
}

QString containerOf(AudioFormat format)
{
    return format == AudioFormat::Opus ? QStringLiteral("ogg") : audioFormatExtension(format);
}

} // namespace

bool buildDemoLibrary(StandinServer &server, const DemoOptions &options, QString *error)
{
    StandinLibrary &lib = server.library();
    const QString userId = lib.addUser(options.userName, options.password);
    lib.setQuickConnectEnabled(true);

    const QString music = lib.addView(QStringLiteral("Music"), QStringLiteral("music"));
    const QString books = lib.addView(QStringLiteral("Audiobooks"), QStringLiteral("music"));
    const QHash<QString, QString> views = {{QStringLiteral("Music"), music}, {QStringLiteral("Audiobooks"), books}};

    const QList<DemoAlbum> albums = {
        {"Music", "Aurora Quartet", "Northern Lights", 2019, "Ambient", AudioFormat::Flac,
         {"Polar Dawn", "Snowfield", "Green Curtain", "Long Night"}},
        {"Music", "Aurora Quartet", "Harbour Songs", 2021, "Folk", AudioFormat::Mp3,
         {"Low Tide", "Fishermen's Reel", "Lantern"}},
        {"Music", "The Tin Radios", "Copper Wires", 2018, "Rock", AudioFormat::Vorbis,
         {"Static", "Copper Wires", "Short Circuit", "Antenna", "Last Broadcast"}},
        {"Music", "Mira Vale", "Small Hours", 2023, "Jazz", AudioFormat::Flac,
         {"Small Hours", "Night Bus", "Blue Kettle", "Quiet Street"}},
        {"Audiobooks", "Elena Park", "Stories for the Road", 2022, "Spoken Word", AudioFormat::Opus,
         {"Chapter 1: The Map", "Chapter 2: The Pass", "Chapter 3: Home"}},
    };
    const QString guest = lib.addArtist(QStringLiteral("Jon Reed"));

    const QString mediaDir = QDir(options.dataDir).filePath(QStringLiteral("media"));
    QHash<QString, QString> trackIds; // name -> id
    QHash<QString, QString> albumIds;
    int n = 0;
    for (const DemoAlbum &a : albums) {
        const QString artistId = lib.addArtist(QString::fromUtf8(a.artist));
        AlbumSpec spec;
        spec.viewId = views.value(QString::fromLatin1(a.view));
        spec.name = QString::fromUtf8(a.name);
        spec.albumArtistIds = {artistId};
        spec.productionYear = a.year;
        spec.genres = {QString::fromUtf8(a.genre)};
        spec.normalizationGain = -4.5 - 0.5 * (n % 4);
        const QString albumId = lib.addAlbum(spec);
        albumIds.insert(spec.name, albumId);
        int index = 0;
        for (const char *title : a.tracks) {
            ++index;
            ++n;
            const double seconds = 4.0 + (n % 3) * 2.0;
            const double frequency = 220.0 * std::pow(2.0, (n % 24) / 12.0);
            QString why;
            const QString path = cachedAudioFile(mediaDir, a.format, seconds, frequency, &why);
            if (path.isEmpty()) {
                if (error)
                    *error = QStringLiteral("cannot make the demo audio: ") + why;
                return false;
            }
            TrackSpec t;
            t.albumId = albumId;
            t.name = QString::fromUtf8(title);
            t.indexNumber = index;
            t.seconds = seconds;
            t.codec = codecOf(a.format);
            t.container = containerOf(a.format);
            t.sampleRate = a.format == AudioFormat::Opus ? 48000 : kToneSampleRate;
            t.channels = kToneChannels;
            t.bitRate = int(double(QFileInfo(path).size()) * 8.0 / seconds);
            t.normalizationGain = -3.0 - 0.25 * (n % 5);
            if (t.name == QLatin1String("Blue Kettle"))
                t.artistIds = {artistId, guest};
            const QString trackId = lib.addTrack(t);
            trackIds.insert(t.name, trackId);
            server.addMediaFile(trackId, path, audioFormatContentType(a.format));
        }
    }

    // An album on two discs and a long album of 100 tracks (the album page's sections and its
    // timing).
    {
        struct Extra {
            const char *artist, *name, *genre;
            int year, discs, perDisc;
        };
        const Extra extras[] = {{"The Tin Radios", "Live at the Depot", "Rock", 2020, 2, 4},
                                {"Mira Vale", "One Hundred Nights", "Jazz", 2024, 1, 100}};
        for (const Extra &e : extras) {
            AlbumSpec spec;
            spec.viewId = music;
            spec.name = QString::fromUtf8(e.name);
            spec.albumArtistIds = {lib.addArtist(QString::fromUtf8(e.artist))};
            spec.productionYear = e.year;
            spec.genres = {QString::fromUtf8(e.genre)};
            const QString albumId = lib.addAlbum(spec);
            for (int disc = 1; disc <= e.discs; ++disc) {
                for (int index = 1; index <= e.perDisc; ++index) {
                    ++n;
                    const double seconds = 4.0 + (n % 3) * 2.0;
                    QString why;
                    const QString path = cachedAudioFile(mediaDir, AudioFormat::Flac, seconds,
                                                         220.0 * std::pow(2.0, (n % 24) / 12.0), &why);
                    if (path.isEmpty()) {
                        if (error)
                            *error = QStringLiteral("cannot make the demo audio: ") + why;
                        return false;
                    }
                    TrackSpec t;
                    t.albumId = albumId;
                    t.name = e.discs > 1 ? QStringLiteral("Set %1, Song %2").arg(disc).arg(index)
                                         : QStringLiteral("Night %1").arg(index);
                    t.discNumber = disc;
                    t.indexNumber = index;
                    t.seconds = seconds;
                    t.sampleRate = kToneSampleRate;
                    t.channels = kToneChannels;
                    t.bitRate = int(double(QFileInfo(path).size()) * 8.0 / seconds);
                    server.addMediaFile(lib.addTrack(t), path, audioFormatContentType(AudioFormat::Flac));
                }
            }
        }
    }

    lib.addPlaylist(QStringLiteral("Road Trip"), userId,
                    {trackIds.value(QStringLiteral("Polar Dawn")), trackIds.value(QStringLiteral("Static")),
                     trackIds.value(QStringLiteral("Low Tide")), trackIds.value(QStringLiteral("Night Bus")),
                     trackIds.value(QStringLiteral("Antenna"))},
                    false, music);
    // A song listed twice (the page and the editor show both entries) and an empty
    // playlist for the empty state.
    lib.addPlaylist(QStringLiteral("Late Night Mix"), userId,
                    {trackIds.value(QStringLiteral("Small Hours")), trackIds.value(QStringLiteral("Night Bus")),
                     trackIds.value(QStringLiteral("Green Curtain")), trackIds.value(QStringLiteral("Small Hours")),
                     trackIds.value(QStringLiteral("Quiet Street"))},
                    false, music);
    lib.addPlaylist(QStringLiteral("Saved for Later"), userId, {}, false, music);
    lib.addCollection(QStringLiteral("Stand-in Essentials"),
                      {albumIds.value(QStringLiteral("Northern Lights")), albumIds.value(QStringLiteral("Small Hours"))});
    lib.addCollection(QStringLiteral("Late Night"),
                      {albumIds.value(QStringLiteral("Small Hours")), albumIds.value(QStringLiteral("Copper Wires")),
                       albumIds.value(QStringLiteral("Harbour Songs"))});
    // Most genres have artwork; "Folk" and "Spoken Word" show the symbol in its place.
    for (const char *genre : {"Ambient", "Rock", "Jazz"})
        lib.setHasPrimaryImage(lib.genreId(QString::fromLatin1(genre)), true);
    lib.addUser(options.guestName, options.guestPassword);

    lib.setFavorite(userId, albumIds.value(QStringLiteral("Copper Wires")), true);
    lib.setFavorite(userId, trackIds.value(QStringLiteral("Snowfield")), true);
    lib.setFavorite(userId, trackIds.value(QStringLiteral("Blue Kettle")), true);
    lib.setFavorite(userId, lib.addArtist(QStringLiteral("Mira Vale")), true);
    lib.setPlayCount(userId, trackIds.value(QStringLiteral("Static")), 12, QStringLiteral("2024-05-02T20:15:00.0000000Z"));
    lib.setPlayCount(userId, trackIds.value(QStringLiteral("Lantern")), 5, QStringLiteral("2024-05-03T08:40:00.0000000Z"));
    lib.setPlayCount(userId, trackIds.value(QStringLiteral("Night Bus")), 3, QStringLiteral("2024-05-01T22:05:00.0000000Z"));

    lib.setTimedLyrics(trackIds.value(QStringLiteral("Small Hours")),
                       {{0, QStringLiteral("The kettle hums a single note")},
                        {1500, QStringLiteral("the street below has gone to sleep")},
                        {3000, QStringLiteral("we count the small hours one by one")},
                        {4500, QStringLiteral("until the morning comes")}});
    // Timed lyrics in Spanish, for the translation into English and the other pairs.
    lib.setTimedLyrics(trackIds.value(QStringLiteral("Night Bus")),
                       {{0, QStringLiteral("El autobús de la noche")},
                        {1500, QStringLiteral("cruza la ciudad dormida")},
                        {3000, QStringLiteral("las luces de la calle")},
                        {4500, QStringLiteral("me llevan a casa")}});
    lib.setLyrics(trackIds.value(QStringLiteral("Lantern")),
                  QJsonArray{QJsonObject{{QStringLiteral("Text"), QStringLiteral("Hold the lantern high")}},
                             QJsonObject{{QStringLiteral("Text"), QStringLiteral("the harbour knows the way")}}});
    if (options.largeLibrary)
        lib.generateLargeLibrary(kLargeLibraryTracks, kLargeLibraryAlbums, kLargeLibraryArtists);
    return true;
}

} // namespace lirra::standin
