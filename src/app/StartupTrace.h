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
    // Marks the window's first frame ("first-frame"), the first frame that shows the sign-in page
    // ("sign-in-frame"), the built signed-in root ("signed-in-frame") and Home's first library
    // tiles ("rows-frame").
    static void watch(QQuickWindow *window);
};

} // namespace lirra
