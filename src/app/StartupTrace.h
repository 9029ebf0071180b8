#pragma once

// Marks of the launch on the category "lirra.startup" (off unless QT_LOGGING_RULES turns it on):
// each line is "<mark> <microseconds on the monotonic clock>", so a program that starts the
// player can set them against the moment it started the process.

#include <QLoggingCategory>

class QQuickWindow;

namespace lirra {

Q_DECLARE_LOGGING_CATEGORY(lcStartup)

class StartupTrace
{
public:
    // One mark, when the category is on.
    static void mark(const char *name);
    // Marks the window's first frame ("first-frame") and the first frame that shows the built
    // signed-in root ("signed-in-frame").
    static void watch(QQuickWindow *window);
};

} // namespace lirra
