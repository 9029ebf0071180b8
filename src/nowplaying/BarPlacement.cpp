#include "BarPlacement.h"

#include "session/UserContext.h"

#include <algorithm>

namespace lirra {

BarPlacement::BarPlacement(QObject *parent) : QObject(parent) {}

BarPlacement::Frame BarPlacement::frameFor(qreal x, qreal width, qreal hostHeight)
{
    const qreal barWidth = std::max<qreal>(0, std::min(MaximumWidth, width - 2 * SideInset));
    return Frame{x + (width - barWidth) / 2, hostHeight - BottomInset - Height, barWidth};
}

UserContext *BarPlacement::userContextObject() const
{
    return m_userContext;
}

void BarPlacement::setUserContextObject(UserContext *context)
{
    auto *ctx = qobject_cast<UserContext *>(context);
    if (ctx == m_userContext)
        return;
    if (m_userContext)
        m_userContext->disconnect(this);
    m_userContext = ctx;
    // The bar shows exactly while the session keeps room for it.
    if (ctx)
        connect(ctx, &UserContext::reservedNowPlayingBarHeightChanged, this, &BarPlacement::changed);
    Q_EMIT changed();
}

void BarPlacement::setContentX(qreal x)
{
    if (x == m_contentX)
        return;
    m_contentX = x;
    Q_EMIT changed();
}

void BarPlacement::setContentWidth(qreal width)
{
    if (width == m_contentWidth)
        return;
    m_contentWidth = width;
    Q_EMIT changed();
}

void BarPlacement::setHostHeight(qreal height)
{
    if (height == m_hostHeight)
        return;
    m_hostHeight = height;
    Q_EMIT changed();
}

bool BarPlacement::isVisible() const
{
    return m_userContext && m_contentWidth > 0 && m_userContext->reservedNowPlayingBarHeight() > 0;
}

} // namespace lirra
