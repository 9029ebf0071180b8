#pragma once

// A window with the now-playing views in it over a real session (nowplaying/NowPlayingFixture.h):
// the session's UserContext and engine are the context properties "ctx" and "playbackEngine".

#include "components/QmlScene.h"
#include "nowplaying/NowPlayingFixture.h"

#include <QQmlContext>
#include <QSignalSpy>
#include <QQuickItemGrabResult>
#include <QtQml/qqmlextensionplugin.h>

namespace lirra::test::nowplaying {

struct ViewScene {
    Session session;
    QmlScene scene;

    bool start(const SessionOptions &options = {}, QSize size = {1200, 700})
    {
        if (!session.start(options))
            return false;
        scene.window.resize(size);
        scene.window.setColor(QColor(0x1e, 0x1e, 0x1e));
        scene.engine.rootContext()->setContextProperty(QStringLiteral("ctx"), session.context.get());
        scene.engine.rootContext()->setContextProperty(QStringLiteral("playbackEngine"), session.engine.get());
        return true;
    }
    bool load(const QByteArray &body) { return scene.load(body); }

    // By object name, through the item tree of the whole window (delegates and popups too),
    // then the object tree.
    template <typename T = QQuickItem>
    T *find(const QString &name) const
    {
        if (QQuickItem *item = findItem(scene.window.contentItem(), name))
            if (T *t = qobject_cast<T *>(item))
                return t;
        return scene.root ? scene.root->findChild<T *>(name) : nullptr;
    }
    static QQuickItem *findItem(QQuickItem *from, const QString &name)
    {
        if (!from)
            return nullptr;
        if (from->objectName() == name)
            return from;
        for (QQuickItem *child : from->childItems()) {
            if (QQuickItem *found = findItem(child, name))
                return found;
        }
        return nullptr;
    }
    bool click(QQuickItem *item, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {})
    {
        if (!item || !item->isVisible() || !item->isEnabled())
            return false;
        QTest::mouseClick(&scene.window, button, modifiers, scene.centreOf(item));
        return true;
    }
    // Waits until the item stands still on screen (a popup finds its place in its first frames).
    bool settled(QQuickItem *item, int timeoutMs = 5000)
    {
        if (!item)
            return false;
        QPointF last(-1e9, -1e9);
        int still = 0;
        return processEventsUntil([&] {
            const QPointF now = item->mapToScene(QPointF(0, 0));
            still = now == last ? still + 1 : 0;
            last = now;
            if (still < 3) {
                scene.window.update();
                QSignalSpy frame(&scene.window, &QQuickWindow::frameSwapped);
                frame.wait(100);
            }
            return still >= 3;
        }, timeoutMs);
    }
    void key(int key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(&scene.window, Qt::Key(key), modifiers);
    }
    // Saves what the window shows (LIRRA_SHOTS names a folder; nothing without it).
    void shot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("LIRRA_SHOTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        scene.window.grabWindow().save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }
};

} // namespace lirra::test::nowplaying
