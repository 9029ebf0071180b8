#include "InstanceGuard.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>

namespace lirra {

namespace {

// A display name made safe as part of a file name (":1", "wayland-0", "host:10.0").
QString plainDisplay(const QString &display)
{
    QString plain = display;
    plain.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
    return plain.isEmpty() ? QStringLiteral("default") : plain;
}

} // namespace

QString InstanceGuard::socketName(const QString &runtimeDir, const QString &display, const QString &user)
{
    const QString file = QStringLiteral("lirra-%1.socket").arg(plainDisplay(display));
    if (!runtimeDir.isEmpty() && QDir(runtimeDir).exists())
        return QDir(runtimeDir).filePath(file);
    // No runtime folder: QLocalServer puts a plain name in the temporary folder, where every user
    // meets, so the name carries the user too.
    return QStringLiteral("lirra-%1-%2").arg(plainDisplay(user), plainDisplay(display));
}

QString InstanceGuard::socketNameForThisSession()
{
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty())
        display = qEnvironmentVariable("DISPLAY");
    return socketName(qEnvironmentVariable("XDG_RUNTIME_DIR"), display,
                      qEnvironmentVariable("USER", QStringLiteral("user")));
}

InstanceGuard::InstanceGuard(QString socketName, QObject *parent) : QObject(parent), m_name(std::move(socketName)) {}

InstanceGuard::~InstanceGuard() = default;

bool InstanceGuard::handOver(int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write("show\n");
    socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return true;
}

bool InstanceGuard::listen()
{
    if (m_server)
        return m_server->isListening();
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // Only called after handOver found nobody: what is there is left by a player that died.
    QLocalServer::removeServer(m_name);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            Q_EMIT raiseRequested();
        }
    });
    return m_server->listen(m_name);
}

} // namespace lirra
