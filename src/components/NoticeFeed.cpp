#include "NoticeFeed.h"

#include "ActionNotices.h"

#include "session/UserContext.h"

namespace lirra {

NoticeFeed::NoticeFeed(QObject *parent)
    : QObject(parent)
{
}

QObject *NoticeFeed::userContextObject() const
{
    return m_userCtx;
}

void NoticeFeed::setUserContextObject(QObject *object)
{
    auto *ctx = qobject_cast<UserContext *>(object);
    if (m_userCtx == ctx)
        return;
    disconnect(m_connection);
    disconnect(m_infoConnection);
    m_userCtx = ctx;
    if (ActionNotices *notices = ActionNotices::of(ctx)) {
        m_connection = connect(notices, &ActionNotices::posted, this, [this](const QString &message) {
            m_latest = message;
            m_latestIsFailure = true;
            Q_EMIT posted(message);
        });
        m_infoConnection = connect(notices, &ActionNotices::informed, this, [this](const QString &message) {
            m_latest = message;
            m_latestIsFailure = false;
            Q_EMIT posted(message);
        });
    }
    Q_EMIT userContextChanged();
}

} // namespace lirra
