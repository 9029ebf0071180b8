#pragma once

// The application's real main window (Main.qml through the Lirra module), offscreen, and the
// ways the tests drive it: items by object name, mouse clicks and keys sent to the window.
// With LIRRA_SHOTS_DIR set, shot() also saves the window as a picture.

#include "common/TestSupport.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace lirra::test::window {

inline QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    const auto children = item->childItems();
    for (QQuickItem *child : children)
        if (QQuickItem *found = findItem(child, name))
            return found;
    return nullptr;
}

inline bool shownOnScreen(QQuickItem *item)
{
    for (QQuickItem *i = item; i; i = i->parentItem())
        if (!i->isVisible() || i->opacity() == 0)
            return false;
    return item && item->width() > 0 && item->height() > 0;
}

class WindowDriver
{
public:
    // Loads the main window; false (with the engine's warnings printed) when it does not come up.
    bool load()
    {
        qml = std::make_unique<QQmlApplicationEngine>();
        qml->addImportPath(QStringLiteral("qrc:/"));
        qml->load(QUrl(QStringLiteral("qrc:/Lirra/app/Main.qml")));
        if (qml->rootObjects().size() != 1)
            return false;
        window = qobject_cast<QQuickWindow *>(qml->rootObjects().first());
        return window && QTest::qWaitForWindowExposed(window);
    }
    void reset()
    {
        qml.reset();
        window = nullptr;
    }

    QQuickItem *item(const QString &name) const
    {
        QQuickItem *root = window->contentItem();
        while (root->parentItem())
            root = root->parentItem();
        return findItem(root, name);
    }
    bool shown(const QString &name) const
    {
        QQuickItem *found = item(name);
        return found && shownOnScreen(found);
    }
    // One frame drawn, so positioners and layouts have placed what changed.
    void settle() const
    {
        QSignalSpy drawn(window, &QQuickWindow::frameSwapped);
        window->update();
        drawn.wait(1000);
    }
    // The item once it is on screen and placed; nothing when it does not come.
    QQuickItem *waitFor(const QString &name, int timeoutMs = 10000) const
    {
        processEventsUntil([&] { return shown(name); }, timeoutMs);
        if (!shown(name))
            return nullptr;
        settle();
        return item(name);
    }
    bool waitGone(const QString &name, int timeoutMs = 10000) const
    {
        return processEventsUntil([&] { return !shown(name); }, timeoutMs);
    }

    void click(QQuickItem *target, Qt::MouseButton button = Qt::LeftButton) const
    {
        if (!target)
            return;
        settle();
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(window, button, Qt::NoModifier, centre.toPoint());
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QTest::keyClick(window, key, modifiers);
    }
    void keys(const QString &text) const
    {
        for (const QChar c : text)
            QTest::keyClick(window, c.toLatin1());
    }
    void shot(const QString &name) const
    {
        const QString dir = qEnvironmentVariable("LIRRA_SHOTS_DIR");
        if (dir.isEmpty())
            return;
        spin(200); // let animations and images settle
        QDir().mkpath(dir);
        window->grabWindow().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    std::unique_ptr<QQmlApplicationEngine> qml;
    QQuickWindow *window = nullptr;
};

} // namespace lirra::test::window
