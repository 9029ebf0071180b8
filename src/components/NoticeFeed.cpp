#include "NoticeFeed.h"

#include "ActionNotices.h"

#include "session/UserContext.h"

namespace lirra {

NoticeFeed::NoticeFeed(QObject *parent)
    : QObject(parent)
{
}

UserContext *NoticeFeed::userContextObject() const
{
    return m_userCtx;
}

void NoticeFeed::setUserContextObject(UserContext *object)
{
    auto *ctx = qobject_cast<UserContext *>(object);
    if (m_userCtx == ctx)
        return;
    disconnect(m_connection);
    disconnect(m_infoConnection);
    disconnect(m_signInConnection);
    m_userCtx = ctx;
    setLatestOffersSignIn(false);
    if (ActionNotices *notices = ActionNotices::of(ctx)) {
        m_connection = connect(notices, &ActionNotices::posted, this, [this](const QString &message) {
            m_latest = message;
            m_latestIsFailure = true;
            setLatestOffersSignIn(false);
            Q_EMIT posted(message);
        });
        m_infoConnection = connect(notices, &ActionNotices::informed, this, [this](const QString &message) {
            m_latest = message;
            m_latestIsFailure = false;
            setLatestOffersSignIn(false);
            Q_EMIT posted(message);
        });
        m_signInConnection = connect(notices, &ActionNotices::signInRejected, this, [this] { setLatestOffersSignIn(true); });
    }
    Q_EMIT userContextChanged();
}

void NoticeFeed::setLatestOffersSignIn(bool offers)
{
    if (offers == m_latestOffersSignIn)
        return;
    m_latestOffersSignIn = offers;
    Q_EMIT latestOffersSignInChanged();
}

} // namespace lirra
