#pragma once

// Where the floating now-playing bar sits over the content column: at most 1000 wide, at least
// 20 in from the column's sides, centred in it, 12 above the bottom; shown only while a track is
// current, the column has been measured and the full-screen player is closed.

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("session/UserContext.h")

namespace lirra {

class UserContext;

class BarPlacement : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(lirra::UserContext *userContext READ userContextObject WRITE setUserContextObject NOTIFY changed)
    // The content column in the host's coordinates; a width of 0 or less means "not measured".
    Q_PROPERTY(qreal contentX READ contentX WRITE setContentX NOTIFY changed)
    Q_PROPERTY(qreal contentWidth READ contentWidth WRITE setContentWidth NOTIFY changed)
    Q_PROPERTY(qreal hostHeight READ hostHeight WRITE setHostHeight NOTIFY changed)

    Q_PROPERTY(bool visible READ isVisible NOTIFY changed)
    Q_PROPERTY(qreal barX READ barX NOTIFY changed)
    Q_PROPERTY(qreal barY READ barY NOTIFY changed)
    Q_PROPERTY(qreal barWidth READ barWidth NOTIFY changed)
    Q_PROPERTY(qreal barHeight READ barHeight CONSTANT)

public:
    static constexpr qreal MaximumWidth = 1000;
    static constexpr qreal SideInset = 20;
    static constexpr qreal BottomInset = 12;
    static constexpr qreal Height = 60;

    struct Frame {
        qreal x = 0;
        qreal y = 0;
        qreal width = 0;
        bool operator==(const Frame &) const = default;
    };
    // The bar's frame over a column starting at x, `width` wide, in a host `hostHeight` high.
    static Frame frameFor(qreal x, qreal width, qreal hostHeight);

    explicit BarPlacement(QObject *parent = nullptr);

    UserContext *userContextObject() const;
    void setUserContextObject(UserContext *context);
    qreal contentX() const { return m_contentX; }
    void setContentX(qreal x);
    qreal contentWidth() const { return m_contentWidth; }
    void setContentWidth(qreal width);
    qreal hostHeight() const { return m_hostHeight; }
    void setHostHeight(qreal height);

    bool isVisible() const;
    qreal barX() const { return frameFor(m_contentX, m_contentWidth, m_hostHeight).x; }
    qreal barY() const { return frameFor(m_contentX, m_contentWidth, m_hostHeight).y; }
    qreal barWidth() const { return frameFor(m_contentX, m_contentWidth, m_hostHeight).width; }
    qreal barHeight() const { return Height; }

Q_SIGNALS:
    void changed();

private:
    QPointer<UserContext> m_userContext;
    qreal m_contentX = 0;
    qreal m_contentWidth = 0;
    qreal m_hostHeight = 0;
};

} // namespace lirra
