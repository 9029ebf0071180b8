#include "LimitedChild.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QProcess>
#include <QProcessEnvironment>
#include <cstdio>
#include <map>
#include <signal.h>
#include <string>
#include <sys/resource.h>

namespace lirra::test {

namespace {

constexpr char kActionVariable[] = "LIRRA_TEST_CHILD_ACTION";
constexpr char kLimitVariable[] = "LIRRA_TEST_CHILD_FILE_LIMIT";

std::map<std::string, ChildAction> &actions()
{
    static std::map<std::string, ChildAction> map;
    return map;
}

} // namespace

ChildActionRegistrar::ChildActionRegistrar(const char *name, ChildAction action)
{
    actions().emplace(name, std::move(action));
}

void limitFileSizes()
{
    const qint64 limit = qEnvironmentVariable(kLimitVariable).toLongLong();
    // A write past the limit then fails with EFBIG instead of killing the process.
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit rl{rlim_t(limit), rlim_t(limit)};
    if (::setrlimit(RLIMIT_FSIZE, &rl) != 0) {
        std::fputs("cannot limit file sizes\n", stderr);
        std::_Exit(3);
    }
}

ChildOutcome runLimitedChild(const QString &name, qint64 fileSizeLimit, const QHash<QString, QString> &env,
                             int timeoutMs)
{
    QProcess child;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QString::fromLatin1(kActionVariable), name);
    e.insert(QString::fromLatin1(kLimitVariable), QString::number(fileSizeLimit));
    for (auto it = env.cbegin(); it != env.cend(); ++it)
        e.insert(it.key(), it.value());
    child.setProcessEnvironment(e);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {});
    ChildOutcome outcome;
    if (!child.waitForStarted())
        return outcome;
    // The event loop runs meanwhile: the child may talk to a server of this process.
    QDeadlineTimer deadline(timeoutMs);
    while (child.state() != QProcess::NotRunning && !deadline.hasExpired())
        lirra::test::waitForEvents(20);
    if (child.state() != QProcess::NotRunning) {
        child.kill();
        child.waitForFinished();
        outcome.output = child.readAllStandardOutput();
        return outcome;
    }
    outcome.finished = child.exitStatus() == QProcess::NormalExit;
    outcome.exitCode = child.exitCode();
    outcome.output = child.readAllStandardOutput();
    return outcome;
}

bool runChildActionIfAsked(int &exitCode)
{
    const QByteArray name = qgetenv(kActionVariable);
    if (name.isEmpty())
        return false;
    const auto it = actions().find(name.toStdString());
    if (it == actions().end()) {
        std::fprintf(stderr, "no child action \"%s\"\n", name.constData());
        exitCode = 2;
        return true;
    }
    exitCode = it->second();
    std::fflush(stdout);
    return true;
}

} // namespace lirra::test
