#include "TestMain.h"

#include "LimitedChild.h"

#include <QCoreApplication>
#include <QApplication>
#include <QEventLoop>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <memory>

namespace lirra::test {
std::vector<Registration> &registry()
{
    static std::vector<Registration> r;
    return r;
}
} // namespace lirra::test

namespace {
// Work that a class left running (a worker's answer on its way, a reply failing now that its
// server is gone, a deferred delete) ends before the next class starts or the program exits:
// it must reach neither the next class nor the leak check as memory that nothing holds.
void settle()
{
    QThreadPool::globalInstance()->waitForDone(5000);
    QEventLoop loop;
    QTimer::singleShot(100, &loop, &QEventLoop::quit);
    loop.exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

int main(int argc, char *argv[])
{
    // The build asks each program for its classes, one a line, to give each class its own
    // CTest entry (cmake/Lirra.cmake); nothing else runs, so no display or bus is needed.
    if (argc == 3 && std::strcmp(argv[1], "-lirra-list-classes") == 0) {
        FILE *out = std::fopen(argv[2], "w");
        if (!out)
            return 1;
        for (const auto &reg : lirra::test::registry())
            std::fprintf(out, "%s\n", reg.name);
        return std::fclose(out) == 0 ? 0 : 1;
    }

    // A QApplication: the window code links Qt Widgets (tray icon), and QTest treats qApp as one.
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lirra-tests"));
    QCoreApplication::setOrganizationName(QStringLiteral("lirra"));

    // Started again by a test to run one action in a child (see LimitedChild.h).
    if (int exitCode = 0; lirra::test::runChildActionIfAsked(exitCode))
        return exitCode;

    QStringList args = app.arguments();
    QString only;
    const qsizetype at = args.indexOf(QStringLiteral("-class"));
    if (at >= 0 && at + 1 < args.size()) {
        only = args.at(at + 1);
        args.remove(at, 2);
    }

    // Qt Test's crash handler keeps catching the same fault of a thread that is not the test's
    // (it returns into the faulting code): a crash would spin until ctest's time-out instead of
    // ending the run at once. The default action ends it; the sanitizers print their own report.
    if (!args.contains(QStringLiteral("-nocrashhandler")))
        args.insert(1, QStringLiteral("-nocrashhandler"));

    int failures = 0;
    int ran = 0;
    for (const auto &reg : lirra::test::registry()) {
        if (!only.isEmpty() && only != QLatin1String(reg.name))
            continue;
        std::unique_ptr<QObject> object(reg.make());
        failures += QTest::qExec(object.get(), args);
        object.reset();
        settle();
        ++ran;
    }
    if (ran == 0) {
        qWarning("no test class ran");
        return 1;
    }
    return failures == 0 ? 0 : 1;
}
