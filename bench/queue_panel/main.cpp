// The queue panel over a 20,000-entry queue in the real QML view: time to open it (to its first
// frame), to move one entry, to delete 100 chosen entries, and the frame times while scrolling
// through it. The audio layer is a player that only holds its items, so the figures are the
// panel's and the engine's queue work. Needs a display (run it under Xvfb with QT_QPA_PLATFORM=xcb).

#include "common/BenchSupport.h"
#include "nowplaying/QueueListModel.h"
#include "common/HoldingPlayer.h"
#include "playback/PlaybackEngine.h"
#include "platform/network/ManualNetworkPathMonitor.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(LirraPlugin)

using namespace lirra;
using platform::audio::PlayerItemPtr;

namespace {

constexpr int kEntries = 20000;

using bench::HoldingPlayer;

QList<TrackMetadata> longList()
{
    QList<TrackMetadata> out;
    out.reserve(kEntries);
    for (int i = 0; i < kEntries; ++i) {
        TrackMetadata t;
        t.raw.Id = QStringLiteral("%1").arg(i, 32, 16, QLatin1Char('0'));
        t.raw.Name = QStringLiteral("Track number %1").arg(i + 1);
        t.raw.Album = QStringLiteral("Album %1").arg(i / 12 + 1);
        t.raw.ArtistItems = QList<NameGuidPair>{{QStringLiteral("artist%1").arg(i % 97), QStringLiteral("Artist %1").arg(i % 97)}};
        t.raw.RunTimeTicks = qint64(180 + i % 120) * 10'000'000;
        out.append(t);
    }
    return out;
}

// Waits for the next frame the window shows; returns the milliseconds since `since`.
double untilNextFrame(QQuickWindow &window, const QElapsedTimer &since)
{
    bool swapped = false;
    // frameSwapped comes from the render thread; the window (main thread) receives it queued.
    const auto c = QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] { swapped = true; });
    window.update();
    bench::waitUntil([&] { return swapped; }, 10000);
    QObject::disconnect(c);
    return since.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("lirra.*=false"));
    QTemporaryDir dir;

    PlaybackEngine::Options options;
    options.player = std::make_unique<HoldingPlayer>();
    options.networkMonitor = std::make_unique<ManualNetworkPathMonitor>(false);
    options.settingsFile = dir.filePath(QStringLiteral("settings.conf"));
    options.reportIntervalMs = 3600 * 1000;
    PlaybackEngine engine(std::move(options));
    ClientConfiguration config{QUrl(QStringLiteral("http://127.0.0.1:9")), QStringLiteral("Lirra Player"),
                               QStringLiteral("bench"), QStringLiteral("BENCH"), QStringLiteral("0.0.0")};
    User user;
    user.Id = QStringLiteral("bench");
    engine.configure(JellyfinClient(config, user, QStringLiteral("token"), QStringLiteral("10.10.7")), nullptr,
                     QStringLiteral("lib"));
    engine.play(longList(), 0, false);
    bench::waitUntil([&] { return engine.pendingWork() == 0; }, 10000);

    QQmlEngine qml;
    qml.addImportPath(QStringLiteral("qrc:/"));
    qml.rootContext()->setContextProperty(QStringLiteral("playbackEngine"), &engine);
    QQuickWindow window;
    window.resize(400, 600);
    window.setColor(QColor(0x1c, 0x1c, 0x1e));
    window.show();
    bench::waitUntil([&] { return window.isExposed(); }, 5000);
    untilNextFrame(window, QElapsedTimer());

    // Open: from building the panel to its first frame with the rows; the first time includes
    // compiling its QML types, the second is what every later opening costs.
    QElapsedTimer clock;
    QQmlComponent component(&qml);
    component.setData("import QtQuick\nimport Lirra\nQueueList { width: 400; height: 600; engine: playbackEngine }",
                      QUrl(QStringLiteral("qrc:/bench/QueuePanel.qml")));
    std::unique_ptr<QQuickItem> panel;
    double openMs[2] = {0, 0};
    for (double &ms : openMs) {
        panel.reset();
        untilNextFrame(window, QElapsedTimer());
        clock.start();
        panel.reset(qobject_cast<QQuickItem *>(component.create()));
        if (!panel) {
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            return 1;
        }
        panel->setParentItem(window.contentItem());
        ms = untilNextFrame(window, clock);
    }
    auto *model = panel->property("model").value<QueueListModel *>();
    auto *list = panel->property("view").value<QQuickItem *>();
    if (!model || !list || model->rowCount() != kEntries) {
        std::fprintf(stderr, "the panel shows %d rows\n", model ? model->rowCount() : -1);
        return 1;
    }

    // Move one entry far down, as a drag does.
    clock.restart();
    model->moveRow(5, 15000);
    const double moveMs = untilNextFrame(window, clock);

    // Delete 100 chosen entries spread over the queue, in one command.
    for (int i = 0; i < 100; ++i)
        model->setSelected(Playlist::idText(model->entryIdAt(1 + i * 190)), true);
    clock.restart();
    model->removeSelected();
    const double deleteMs = untilNextFrame(window, clock);
    const int left = model->rowCount();

    // Scrolling: each frame moves the list on by 37 points; frame time is the gap between frames.
    QList<double> frames;
    QElapsedTimer frameClock;
    qreal y = 0;
    const qreal maxY = list->property("contentHeight").toReal() - list->height();
    bool running = true;
    int remaining = 1200;
    const auto c = QObject::connect(&window, &QQuickWindow::frameSwapped, list, [&] {
        if (!running)
            return;
        if (frameClock.isValid())
            frames.append(frameClock.nsecsElapsed() / 1e6);
        frameClock.restart();
        y += 37;
        if (y > maxY)
            y = 0;
        list->setProperty("contentY", y);
        if (--remaining <= 0)
            running = false;
        window.update();
    });
    window.update();
    bench::waitUntil([&] { return !running; }, 120000);
    QObject::disconnect(c);

    std::sort(frames.begin(), frames.end());
    const double median = frames.isEmpty() ? 0 : frames.at(frames.size() / 2);
    const double p99 = frames.isEmpty() ? 0 : frames.at(qMin(frames.size() - 1, qsizetype(frames.size() * 0.99)));
    std::printf("platform: %s, scene graph: %s\n", qPrintable(QGuiApplication::platformName()),
                qPrintable(QQuickWindow::sceneGraphBackend().isEmpty() ? QStringLiteral("default") : QQuickWindow::sceneGraphBackend()));
    std::printf("rows after delete: %d\n", left);
    std::printf("open (first): %.1f ms\n", openMs[0]);
    std::printf("open: %.1f ms\n", openMs[1]);
    std::printf("move entry: %.1f ms\n", moveMs);
    std::printf("delete 100 selected: %.1f ms\n", deleteMs);
    std::printf("frame median: %.2f ms\n", median);
    std::printf("frame p99: %.2f ms\n", p99);
    return 0;
}
