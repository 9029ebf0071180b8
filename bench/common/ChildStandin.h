// A stand-in server run in a forked child, so the memory figures a bench takes are the client's
// own.
#pragma once

#include "StandinServer.h"
#include "api/JellyfinClient.h"
#include "common/BenchClient.h"

#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace lirra::bench {

class ChildStandin
{
public:
    // What the child hands back over its pipe once it serves.
    struct Info {
        quint16 port = 0;
        char userId[33] = {};
        char token[33] = {};
        char viewId[33] = {};
        char version[32] = {};
    };
    // Fills the child's library (the user "bench" exists already) and returns the view to use.
    using Populate = std::function<QString(standin::StandinLibrary &)>;
    // The same with the whole server, for a library that needs media files too.
    using PopulateServer = std::function<QString(standin::StandinServer &)>;

    ChildStandin() = default;
    ChildStandin(const ChildStandin &) = delete;
    ChildStandin &operator=(const ChildStandin &) = delete;
    ~ChildStandin() { stop(); }

    // Forks and waits until the child serves; false if it could not.
    bool start(int argc, char **argv, const Populate &populate)
    {
        return start(argc, argv, PopulateServer([populate](standin::StandinServer &server) {
                         return populate(server.library());
                     }));
    }
    bool start(int argc, char **argv, const PopulateServer &populate)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return false;
        m_child = ::fork();
        if (m_child < 0)
            return false;
        if (m_child == 0) {
            ::close(fds[0]);
            runChild(argc, argv, fds[1], populate);
        }
        ::close(fds[1]);
        const bool started = ::read(fds[0], &m_info, sizeof m_info) == ssize_t(sizeof m_info) && m_info.port != 0;
        ::close(fds[0]);
        if (!started) {
            std::fprintf(stderr, "stand-in did not start\n");
            stop();
        }
        return started;
    }

    void stop()
    {
        if (m_child <= 0)
            return;
        ::kill(m_child, SIGTERM);
        ::waitpid(m_child, nullptr, 0);
        m_child = -1;
    }

    QString viewId() const { return QString::fromLatin1(m_info.viewId); }

    // A client signed in as the child's user.
    JellyfinClient client() const
    {
        User user;
        user.Id = QString::fromLatin1(m_info.userId);
        return JellyfinClient(benchClientConfiguration(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_info.port))),
                              user, QString::fromLatin1(m_info.token), QString::fromLatin1(m_info.version));
    }

private:
    [[noreturn]] static void runChild(int argc, char **argv, int writeFd, const PopulateServer &populate)
    {
        QCoreApplication app(argc, argv);
        standin::StandinServer server;
        Info info;
        info.port = server.start();
        auto &library = server.library();
        const QString userId = library.addUser(QStringLiteral("bench"), QStringLiteral("pw"));
        const QString viewId = populate(server);
        const QString token = server.issueToken(userId);
        qstrncpy(info.userId, userId.toLatin1().constData(), sizeof info.userId);
        qstrncpy(info.token, token.toLatin1().constData(), sizeof info.token);
        qstrncpy(info.viewId, viewId.toLatin1().constData(), sizeof info.viewId);
        qstrncpy(info.version, library.serverVersion().toLatin1().constData(), sizeof info.version);
        if (::write(writeFd, &info, sizeof info) != ssize_t(sizeof info))
            ::_exit(1);
        ::close(writeFd);
        ::_exit(app.exec());
    }

    pid_t m_child = -1;
    Info m_info;
};

} // namespace lirra::bench
