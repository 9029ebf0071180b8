#pragma once

// Real write failures on demand. A test runs the part that must fail in a child: this test
// program started again, told by its environment which registered action to run, whose files
// cannot grow past a limit (RLIMIT_FSIZE, with SIGXFSZ ignored), so a write past it fails with
// "File too large" exactly as one on a full disk fails with "No space left on device".

#include <QByteArray>
#include <QHash>
#include <QString>
#include <functional>

namespace lirra::test {

struct ChildOutcome {
    bool finished = false; // started and ended by itself within the time
    int exitCode = -1;
    QByteArray output;     // standard output
};

// Runs in the child with a QApplication; prints what the parent checks and returns the exit code.
using ChildAction = std::function<int()>;

struct ChildActionRegistrar {
    ChildActionRegistrar(const char *name, ChildAction action);
};

// In the child: from here on no file may grow past the limit the parent gave.
void limitFileSizes();

// Starts the action `name` in a child with `env` added to this environment; the child's files
// are limited to `fileSizeLimit` bytes once it calls limitFileSizes(). This process's event loop
// runs until the child ends.
ChildOutcome runLimitedChild(const QString &name, qint64 fileSizeLimit, const QHash<QString, QString> &env = {},
                             int timeoutMs = 60000);

// The child's side: runs the action the environment names; false when none is named.
bool runChildActionIfAsked(int &exitCode);

} // namespace lirra::test

#define LIRRA_CHILD_ACTION_CAT2(a, b) a##b
#define LIRRA_CHILD_ACTION_CAT(a, b) LIRRA_CHILD_ACTION_CAT2(a, b)
// Registers a child action: LIRRA_CHILD_ACTION("save-index", [] { ...; return 0; })
#define LIRRA_CHILD_ACTION(name, ...) \
    static ::lirra::test::ChildActionRegistrar LIRRA_CHILD_ACTION_CAT(lirraChildAction_, __LINE__)(name, __VA_ARGS__);
