#pragma once

// A stand-in library (one user, one album of real tracks with artwork and lyrics) and a store
// over a temporary documents folder.

#include "DownloadFixture.h"
#include "StandinLibrary.h"

#include "api/JellyfinClient.h"
#include "downloads/JellyfinDownloadManager.h"

#include <QSignalSpy>
#include <QThread>

namespace lirra::test {

struct PublishedStatus {
    QString trackId;
    DownloadStatus::Kind kind;
    bool onMainThread;
    QString message;
};

struct StoreFixture : ServerFixture {
    QTemporaryDir home;
    QString userId;
    QString token;
    QString albumId;
    QString viewId;
    QStringList trackIds;

    StoreFixture(int tracks = 2, double seconds = 2.0)
    {
        standin::StandinLibrary &lib = server.library();
        userId = lib.addUser(QStringLiteral("alice"), QStringLiteral("pw"));
        token = lib.issueToken(userId);
        const QString view = viewId = lib.addView(QStringLiteral("Music"), QStringLiteral("music"));
        const QString artist = lib.addArtist(QStringLiteral("The Testers"));
        standin::AlbumSpec album;
        album.viewId = view;
        album.name = QStringLiteral("First Album");
        album.albumArtistIds = {artist};
        album.productionYear = 2020;
        album.genres = {QStringLiteral("Rock")};
        albumId = lib.addAlbum(album);
        const QString source = toneFile(standin::AudioFormat::Flac, seconds);
        for (int i = 0; i < tracks; ++i)
            trackIds << addTrack(QStringLiteral("Song %1").arg(i + 1), i + 1, source);
    }

    QString addTrack(const QString &name, int index, const QString &source, const QString &codec = QStringLiteral("flac"))
    {
        standin::TrackSpec t;
        t.albumId = albumId;
        t.name = name;
        t.indexNumber = index;
        t.codec = codec;
        const QString id = server.library().addTrack(t);
        server.addMediaFile(id, source, "audio/flac");
        return id;
    }

    QString documents() const { return home.path(); }
    QString storeDir() const { return home.filePath(QStringLiteral("JellyfinDownloads")); }
    QString filesDir() const { return home.filePath(QStringLiteral("FileDownloads")); }
    QString hlsDir() const { return home.filePath(QStringLiteral("HLSDownloads")); }

    JellyfinClient client(const QString &accessToken) const
    {
        ClientConfiguration config{base, QStringLiteral("Lirra Player"), QStringLiteral("test-host"),
                                   QStringLiteral("DEVICE-0001"), QStringLiteral("0.1.0")};
        return JellyfinClient(config, User{userId, QStringLiteral("alice"), std::nullopt}, accessToken);
    }

    std::unique_ptr<JellyfinDownloadManager> makeStore(std::optional<QString> accessToken = std::nullopt)
    {
        return std::make_unique<JellyfinDownloadManager>(
            client(accessToken.value_or(token)), std::make_unique<HLSDownloadManager>(hlsDir()),
            std::make_unique<FileDownloadManager>(filesDir()), storeDir());
    }
};

// Records every status the store publishes, with the thread it arrived on.
struct StatusRecorder {
    QList<PublishedStatus> seen;
    QMetaObject::Connection connection;

    explicit StatusRecorder(JellyfinDownloadManager &store)
    {
        connection = QObject::connect(store.statusPublisher(), &DownloadStatusPublisher::statusPublished,
                                      [this](const QString &id, const DownloadStatus &status) {
                                          seen.append({id, status.kind(),
                                                       QThread::currentThread() == QCoreApplication::instance()->thread(),
                                                       status.errorMessage()});
                                      });
    }
    ~StatusRecorder() { QObject::disconnect(connection); }

    QList<DownloadStatus::Kind> kindsFor(const QString &id) const
    {
        QList<DownloadStatus::Kind> out;
        for (const auto &s : seen)
            if (s.trackId == id)
                out << s.kind;
        return out;
    }
};

inline QByteArray fileBytes(const QString &path)
{
    return readAll(path);
}

} // namespace lirra::test
