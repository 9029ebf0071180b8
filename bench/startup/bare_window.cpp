// The floor the player's start-up is measured against: a program that only opens a Qt Quick
// window of the player's size with one colour, its first frame marked as the player marks its own.

#include <QGuiApplication>
#include <QQuickWindow>

#include <atomic>
#include <cstdio>
#include <time.h>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QQuickWindow window;
    window.resize(1100, 720);
    window.setColor(Qt::black);
    std::atomic<bool> marked{false};
    // frameSwapped comes from the render thread on the threaded loop: mark it there.
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
        if (marked.exchange(true))
            return;
        timespec ts;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        std::fprintf(stderr, "lirra.startup: first-frame %lld\n",
                     static_cast<long long>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000);
        std::fflush(stderr);
        QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    }, Qt::DirectConnection);
    window.show();
    return app.exec();
}
