// The lyrics view with a 10,000-line timed lyric: the per-frame cost of finding the current line
// (the binary search alone, and the model's whole position update), and the frames of the real
// QML view while auto-scroll follows a new line every frame. Then translation: the time per line
// through the translator (which first tells the lyrics' language from the installed pairs) beside
// apertium's own time for the same text with the same pair, run directly, in the same run.
// Needs a display (run it under Xvfb with QT_QPA_PLATFORM=xcb) and apertium with eng-spa.

#include "common/BenchSupport.h"

#include "api/AccountRecords.h"
#include "player/LyricsViewModel.h"
#include "platform/translation/ApertiumTranslator.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <QCoroTask>

#include <cstdio>
#include <optional>

Q_IMPORT_QML_PLUGIN(LirraPlugin)

using namespace lirra;
using platform::translation::ApertiumTranslator;

namespace {

constexpr int kLines = 10000;
constexpr int kTranslatedLines = 200;

QList<LyricLine> longLyric()
{
    static const QStringList words{"night", "street", "light", "river", "morning", "song", "heart", "road"};
    QList<LyricLine> lines;
    lines.reserve(kLines);
    for (int i = 0; i < kLines; ++i) {
        LyricLine l;
        l.Text = QStringLiteral("Line %1: the %2 and the %3 go on").arg(i + 1).arg(words.at(i % 8), words.at((i * 3) % 8));
        l.Start = qint64(i) * 2 * 10'000'000 + (i % 5) * 1'000'000;
        lines.append(l);
    }
    return lines;
}

double percentile(QList<double> v, double p)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.at(qMin(v.size() - 1, qsizetype(v.size() * p)));
}

template <typename T>
T awaitTask(QCoro::Task<T> task)
{
    std::optional<T> result;
    bool done = false;
    auto run = [&]() -> QCoro::Task<void> {
        result.emplace(co_await std::move(task));
        done = true;
    };
    auto t = run();
    bench::runUntil(done);
    return std::move(*result);
}

} // namespace

int main(int argc, char **argv)
{
    QLoggingCategory::setFilterRules(QStringLiteral("lirra.*.debug=false\nqt.*.debug=false"));
    QGuiApplication app(argc, argv);

    const QList<LyricLine> lines = longLyric();
    const QList<double> starts = LyricsViewModel::startsOf(lines);

    // The search alone, at each 60th of a second through the whole lyric.
    const double length = starts.last() + 2;
    const int frames = int(length * 60);
    QElapsedTimer clock;
    volatile int sink = 0;
    clock.start();
    for (int f = 0; f < frames; ++f)
        sink = sink + LyricsViewModel::lineIndexAt(starts, f / 60.0);
    const double searchNs = double(clock.nsecsElapsed()) / frames;

    // The model's update (search, change signals) without a view.
    LyricsViewModel bare;
    bare.showLines(lines);
    clock.restart();
    for (int f = 0; f < frames; ++f)
        bare.setPosition(f / 60.0);
    const double updateNs = double(clock.nsecsElapsed()) / frames;

    // The real view: a new current line every frame, auto-scroll on.
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQuickWindow window;
    window.resize(560, 800);
    window.setColor(QColor(0x1e, 0x1e, 0x1e));
    window.show();
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Lirra\nLyricsView { userContext: null }", QUrl(QStringLiteral("qrc:/bench/Lyrics.qml")));
    std::unique_ptr<QQuickItem> view(qobject_cast<QQuickItem *>(component.create()));
    if (!view) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    view->setParentItem(window.contentItem());
    view->setSize(QSizeF(560, 800));
    auto *model = view->property("model").value<LyricsViewModel *>();
    clock.restart();
    model->showLines(lines);
    bool shown = false;
    auto first = QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] { shown = true; });
    window.update();
    bench::waitUntil([&] { return shown; }, 30000);
    QObject::disconnect(first);
    const double openMs = clock.nsecsElapsed() / 1e6;

    QList<double> frameMs;
    QList<double> stepUs;
    QElapsedTimer frameClock;
    int line = 0;
    const int steps = 1500;
    bool running = true;
    const auto c = QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
        if (!running)
            return;
        if (frameClock.isValid())
            frameMs.append(frameClock.nsecsElapsed() / 1e6);
        frameClock.restart();
        // Long jumps now and then, as a seek would make.
        line = (line % 1000 == 999) ? (line + 3001) % kLines : line + 1;
        QElapsedTimer step;
        step.start();
        model->setPosition(starts.at(line) + 0.01);
        stepUs.append(step.nsecsElapsed() / 1e3);
        if (int(frameMs.size()) >= steps)
            running = false;
        window.update();
    });
    window.update();
    bench::waitUntil([&] { return !running; }, 180000);
    QObject::disconnect(c);

    // Translation: the same 200 lines through the translator and through the engine directly.
    QStringList texts;
    for (int i = 0; i < kTranslatedLines; ++i)
        texts.append(lines.at(i).Text);
    ApertiumTranslator translator;
    awaitTask(translator.installedModes()); // the engine's pair list, asked once per run
    clock.restart();
    const auto translated = awaitTask(translator.translate(texts, QStringLiteral("es")));
    const double translateMs = clock.nsecsElapsed() / 1e6;
    QProcess direct;
    clock.restart();
    direct.start(QStringLiteral("apertium"), {QStringLiteral("eng-spa")});
    direct.write((texts.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    direct.closeWriteChannel();
    direct.waitForFinished(60000);
    const double directMs = clock.nsecsElapsed() / 1e6;

    std::printf("platform: %s\n", qPrintable(QGuiApplication::platformName()));
    std::printf("translated: %s\n", translated.ok() ? "yes" : qPrintable(translated.message));
    std::printf("lines: %d\n", kLines);
    std::printf("current line search: %.0f ns\n", searchNs);
    std::printf("position update: %.0f ns\n", updateNs);
    std::printf("view open: %.1f ms\n", openMs);
    std::printf("scroll position step: %.1f us\n", percentile(stepUs, 0.5));
    std::printf("scroll frame median: %.2f ms\n", percentile(frameMs, 0.5));
    std::printf("scroll frame p99: %.2f ms\n", percentile(frameMs, 0.99));
    std::printf("translation per line: %.2f ms\n", translateMs / kTranslatedLines);
    std::printf("apertium per line: %.2f ms\n", directMs / kTranslatedLines);
    return sink == -12345 ? 1 : 0;
}
