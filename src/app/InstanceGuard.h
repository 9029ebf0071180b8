#pragma once

// One player per desktop session: a launch first asks the running one of its session to show its
// window and ends; otherwise it serves later launches of that session. The meeting point is a
// local socket in the session's runtime folder (XDG_RUNTIME_DIR, which only its user can
// enter), named after the session's display, so another desktop session of the same user, on
// its own display, runs a player of its own.

#include <QObject>
#include <QString>

class QLocalServer;

namespace lirra {

class InstanceGuard : public QObject
{
    Q_OBJECT

public:
    // The socket for a session: "<runtimeDir>/lirra-<display>.socket" (WAYLAND_DISPLAY or
    // DISPLAY, "default" without either); without a runtime folder, a name in the system's
    // temporary folder that also carries the user.
    static QString socketName(const QString &runtimeDir, const QString &display, const QString &user);
    // The socket of the session this process runs in.
    static QString socketNameForThisSession();

    explicit InstanceGuard(QString socketName, QObject *parent = nullptr);
    ~InstanceGuard() override;

    const QString &name() const { return m_name; }
    // Asks the running player of this session to show its window; true when one took it.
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
