// The floor the player's start-up is measured against: a program that opens a Qt Quick window of
// the player's size showing a list of rows over a model of the given size (the library's album
// count), its first frame marked as the player marks its own. Usage: bench_startup_bare [rows]

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringListModel>

#include <atomic>
#include <cstdio>
#include <memory>
#include <time.h>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int rows = argc >= 2 ? std::max(1, atoi(argv[1])) : 5000;
    QStringList names;
    names.reserve(rows);
    for (int i = 0; i < rows; ++i)
        names.append(QStringLiteral("Album %1").arg(i + 1));
    QStringListModel model(names);

    QQmlEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("rowModel"), &model);
    QQmlComponent component(&engine);
    component.setData(R"(
import QtQuick
Window {
    width: 1100; height: 720; color: "black"; visible: true
    ListView {
        anchors.fill: parent
        model: rowModel
        delegate: Rectangle {
            required property string display
            width: ListView.view.width; height: 44; color: "#1c1c1e"
            Text { anchors.verticalCenter: parent.verticalCenter; x: 16; text: parent.display; color: "white"; font.pixelSize: 15 }
        }
    }
}
)", QUrl());
    std::unique_ptr<QObject> root(component.create());
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    if (!window) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    std::atomic<bool> marked{false};
    // frameSwapped comes from the render thread on the threaded loop: mark it there.
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        if (marked.exchange(true))
            return;
        timespec ts;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        std::fprintf(stderr, "lirra.startup: first-frame %lld\n",
                     static_cast<long long>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000);
        std::fflush(stderr);
        QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    }, Qt::DirectConnection);
    return app.exec();
}
