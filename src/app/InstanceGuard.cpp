#include "InstanceGuard.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace lirra {

namespace {

// A display name made safe as part of a file name (":1", "wayland-0", "host:10.0").
QString plainDisplay(const QString &display)
{
    QString plain = display;
    plain.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
    return plain.isEmpty() ? QStringLiteral("default") : plain;
}

Q_LOGGING_CATEGORY(lcInstance, "lirra.instance")

} // namespace

bool InstanceGuard::isPrivateFolder(const QString &folder)
{
    struct stat info {};
    if (folder.isEmpty() || ::lstat(QFile::encodeName(folder).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

QString InstanceGuard::socketName(const QString &runtimeDir, const QString &display)
{
    const QString file = QStringLiteral("lirra-%1.socket").arg(plainDisplay(display));
    if (isPrivateFolder(runtimeDir))
        return QDir(runtimeDir).filePath(file);
    // The temporary folder is shared by every user: the socket goes in a folder of this user's
    // own there, which someone else may have made first.
    const QString own = QDir(QDir::tempPath()).filePath(QStringLiteral("lirra-%1").arg(::geteuid()));
    ::mkdir(QFile::encodeName(own).constData(), 0700);
    if (isPrivateFolder(own))
        return QDir(own).filePath(file);
    qCWarning(lcInstance) << "no private folder for the single-instance socket:" << own
                          << "belongs to another user or is open to others";
    return {};
}

QString InstanceGuard::socketNameForThisSession()
{
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty())
        display = qEnvironmentVariable("DISPLAY");
    return socketName(qEnvironmentVariable("XDG_RUNTIME_DIR"), display);
}

InstanceGuard::InstanceGuard(QString socketName, QObject *parent) : QObject(parent), m_name(std::move(socketName)) {}

InstanceGuard::~InstanceGuard() = default;

bool InstanceGuard::handOver(int timeoutMs) const
{
    if (m_name.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    // Only a player of this user's may be told to show itself (and so keep this one from running).
    struct ucred peer {};
    socklen_t size = sizeof(peer);
    if (::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0
        || peer.uid != ::geteuid()) {
        qCWarning(lcInstance) << "the single-instance socket" << m_name << "is served by another user; not handed over";
        socket.abort();
        return false;
    }
    socket.write("show\n");
    socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return true;
}

bool InstanceGuard::listen()
{
    if (m_server)
        return m_server->isListening();
    if (m_name.isEmpty())
        return false;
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
