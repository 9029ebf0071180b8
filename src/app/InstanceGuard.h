#pragma once

// One player per desktop session: a launch first asks the running one of its session to show its
// window and ends; otherwise it serves later launches of that session. The meeting point is a
// local socket in the session's runtime folder (XDG_RUNTIME_DIR, which only its user can
// enter), named after the session's display, so another desktop session of the same user, on
// its own display, runs a player of its own. Without a usable runtime folder the socket goes in
// a folder of the user's own in the temporary folder ("lirra-<uid>", mode 0700). A folder that
// another user owns or can enter is never used, and a launch never hands over to a socket that
// another user serves.

#include <QObject>
#include <QString>

class QLocalServer;

namespace lirra {

class InstanceGuard : public QObject
{
    Q_OBJECT

public:
    // The socket for a session: "<folder>/lirra-<display>.socket" (WAYLAND_DISPLAY or DISPLAY,
    // "default" without either), in `runtimeDir` when it is this user's alone, else in
    // "<temporary folder>/lirra-<uid>" (made when missing). Empty when neither folder is this
    // user's alone: such a launch neither hands over nor serves.
    static QString socketName(const QString &runtimeDir, const QString &display);
    // The socket of the session this process runs in.
    static QString socketNameForThisSession();
    // Whether `folder` is a real folder (not a link) that this user owns and nobody else may enter.
    static bool isPrivateFolder(const QString &folder);

    explicit InstanceGuard(QString socketName, QObject *parent = nullptr);
    ~InstanceGuard() override;

    const QString &name() const { return m_name; }
    // Asks the running player of this session to show its window; true when one took it. A
    // socket served by another user is not asked.
    bool handOver(int timeoutMs = 300) const;
    // Serves later launches of this session (a socket left by a player that died is replaced);
    // false when the socket cannot be made.
    bool listen();

Q_SIGNALS:
    // A later launch of this session asked to see the window.
    void raiseRequested();

private:
    QString m_name;
    QLocalServer *m_server = nullptr;
};

} // namespace lirra
