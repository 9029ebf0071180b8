#include "PlayerItem.h"

#include <QDir>
#include <QFileInfo>

namespace lirra::platform::audio {

PlayerItem::PlayerItem(const QUrl &url, const HttpHeaders &headers, QObject *parent)
    : QObject(parent), m_url(url), m_headers(headers)
{
}

bool PlayerItem::isHls() const
{
    return !m_url.isLocalFile() && m_url.path().endsWith(QLatin1String(".m3u8"), Qt::CaseInsensitive);
}

QUrl PlayerItem::playableUrl() const
{
    if (!m_url.isLocalFile())
        return m_url;
    const QFileInfo info(m_url.toLocalFile());
    if (info.isDir())
        return QUrl::fromLocalFile(QDir(info.absoluteFilePath()).filePath(QString::fromLatin1(kStreamPackageMediaFile)));
    return m_url;
}

QString PlayerItem::redactedUrl() const
{
    return m_url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment);
}

void PlayerItem::markReady()
{
    if (m_status != Status::Unknown)
        return;
    m_status = Status::ReadyToPlay;
    Q_EMIT statusChanged(m_status);
}

void PlayerItem::markFailed(const QString &message, bool mayBeTheServer)
{
    if (m_status == Status::Failed)
        return;
    m_status = Status::Failed;
    m_errorMessage = message;
    m_failureMayBeTheServer = mayBeTheServer && !m_url.isLocalFile();
    Q_EMIT statusChanged(m_status);
    Q_EMIT failed(message);
}

} // namespace lirra::platform::audio
