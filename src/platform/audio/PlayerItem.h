#pragma once

// One track for the queue player: where its audio comes from, the HTTP headers every request for
// it carries, and its status. Items are compared by identity; the player and the engine share them.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSharedPointer>
#include <QString>
#include <QUrl>

#include <limits>

namespace lirra::platform::audio {

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

class PlayerItem : public QObject
{
    Q_OBJECT
public:
    enum class Status { Unknown = 0, ReadyToPlay = 1, Failed = 2 };
    Q_ENUM(Status)

    // `url`: "http(s)://..." for a direct stream or an HLS playlist (".m3u8"), "file://..." for a
    // plain local file or a local stream package (a folder "<id>.movpkg" holding "audio.mp4").
    explicit PlayerItem(const QUrl &url, const HttpHeaders &headers = {}, QObject *parent = nullptr);

    QUrl url() const { return m_url; }
    HttpHeaders headers() const { return m_headers; }
    bool isHls() const;
    // The address the pipeline opens: the package's media file for a stream package, else url().
    QUrl playableUrl() const;

    Status status() const { return m_status; }
    // A readable message without addresses or secrets; empty unless failed.
    QString errorMessage() const { return m_errorMessage; }
    // Failed in a way the server or the network may be to blame for (no answer, a connection
    // that broke, a server error), rather than the track itself (not found, refused, damaged).
    bool failureMayBeTheServer() const { return m_failureMayBeTheServer; }

    // Seconds; the last position the player saw for this item (0 before it played, its duration
    // once it played to its end, where it stopped when it failed).
    double currentTime() const { return m_currentTime; }
    // Seconds; NaN while unknown.
    double duration() const { return m_duration; }

    // The URL without its query, for logs.
    QString redactedUrl() const;

Q_SIGNALS:
    void statusChanged(lirra::platform::audio::PlayerItem::Status status);
    void failed(const QString &message);
    void didPlayToEnd();

private:
    friend class GstQueuePlayer;
    friend class QueuePlayer;
    void markReady();
    void markFailed(const QString &message, bool mayBeTheServer = false);

    QUrl m_url;
    HttpHeaders m_headers;
    Status m_status = Status::Unknown;
    QString m_errorMessage;
    bool m_failureMayBeTheServer = false;
    double m_currentTime = 0;
    double m_duration = std::numeric_limits<double>::quiet_NaN();
};

using PlayerItemPtr = QSharedPointer<PlayerItem>;

// Layout of a downloaded stream package: "<id>.movpkg/audio.mp4", one plain fragmented MP4 file
// (the init segment followed by every media segment).
inline constexpr char kStreamPackageSuffix[] = ".movpkg";
inline constexpr char kStreamPackageMediaFile[] = "audio.mp4";

} // namespace lirra::platform::audio
