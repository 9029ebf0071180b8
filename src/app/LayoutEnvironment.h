#pragma once

// What every page below the signed-in root may ask about the layout it is shown in (singleton
// `LayoutEnvironment`): whether the window uses the narrow tab-bar layout (the root sets it from
// its layout choice; outside a signed-in root it is false, and on this platform it always is),
// and how much room at its bottom a page keeps free for the floating now-playing bar (the main
// page sets it; a page adds it as the bottom margin of its scrolling content or as bottom
// padding).

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace lirra {

class LayoutEnvironment : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(bool usesTabBarLayout READ usesTabBarLayout WRITE setUsesTabBarLayout NOTIFY usesTabBarLayoutChanged)
    Q_PROPERTY(qreal nowPlayingBarInset READ nowPlayingBarInset WRITE setNowPlayingBarInset NOTIFY nowPlayingBarInsetChanged)

public:
    explicit LayoutEnvironment(QObject *parent = nullptr) : QObject(parent) {}

    bool usesTabBarLayout() const { return m_usesTabBarLayout; }
    void setUsesTabBarLayout(bool value)
    {
        if (m_usesTabBarLayout == value)
            return;
        m_usesTabBarLayout = value;
        Q_EMIT usesTabBarLayoutChanged();
    }

    qreal nowPlayingBarInset() const { return m_nowPlayingBarInset; }
    void setNowPlayingBarInset(qreal value)
    {
        if (qFuzzyCompare(m_nowPlayingBarInset + 1, value + 1))
            return;
        m_nowPlayingBarInset = value;
        Q_EMIT nowPlayingBarInsetChanged();
    }

Q_SIGNALS:
    void usesTabBarLayoutChanged();
    void nowPlayingBarInsetChanged();

private:
    bool m_usesTabBarLayout = false;
    qreal m_nowPlayingBarInset = 0;
};

} // namespace lirra
