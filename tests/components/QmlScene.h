#pragma once

// A window with one QML snippet in it, for driving components by object name.

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <memory>

class QmlScene
{
public:
    QmlScene()
    {
        // The module's qmldir lives at qrc:/Lirra/qmldir.
        engine.addImportPath(QStringLiteral("qrc:/"));
        window.resize(800, 600);
    }

    // `body` is the inside of a root Item; QtQuick and Lirra are imported.
    bool load(const QByteArray &body)
    {
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Lirra\nItem {\n anchors.fill: parent\n" + body + "\n}\n",
                          QUrl(QStringLiteral("qrc:/tst/Scene.qml")));
        root.reset(qobject_cast<QQuickItem *>(component.create()));
        if (!root) {
            error = component.errorString();
            return false;
        }
        root->setParentItem(window.contentItem());
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }

    template <typename T = QQuickItem>
    T *find(const QString &name) const
    {
        return root ? root->findChild<T *>(name) : nullptr;
    }

    // The first item under `item` (or itself) named `name`, through the visual tree, which
    // reaches delegates that findChild does not.
    static QQuickItem *inside(QQuickItem *item, const QString &name)
    {
        if (item->objectName() == name)
            return item;
        for (QQuickItem *child : item->childItems())
            if (QQuickItem *hit = inside(child, name))
                return hit;
        return nullptr;
    }

    QPoint centreOf(QQuickItem *item) const
    {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }

    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
    QString error;
};
