// lirra-standin-server: runs the stand-in media server on 127.0.0.1, with the demo library when
// asked. Usage: lirra-standin-server [--demo [--large-library]] [--port 8096] [--data <dir>]
// [--server-version <v>]
// Sessions survive restarts: the data folder keeps only SHA-256 digests of the issued tokens.

#include "DemoLibrary.h"
#include "MediaRoutes.h"
#include "StandinServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>
#include <QTimer>

using namespace lirra::standin;

namespace {

QString sessionsPath(const QString &dataDir)
{
    return QDir(dataDir).filePath(QStringLiteral("sessions.json"));
}

void loadSessions(StandinLibrary &lib, const QString &dataDir)
{
    QFile f(sessionsPath(dataDir));
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
    QHash<QString, QString> hashes;
    for (auto it = o.begin(); it != o.end(); ++it)
        hashes.insert(it.key(), it.value().toString());
    lib.setTokenHashes(hashes);
}

void saveSessions(const StandinLibrary &lib, const QString &dataDir)
{
    QJsonObject o;
    const auto hashes = lib.tokenHashes();
    for (auto it = hashes.cbegin(); it != hashes.cend(); ++it)
        o.insert(it.key(), it.value());
    QSaveFile f(sessionsPath(dataDir));
    if (f.open(QIODevice::WriteOnly)) {
        f.write(QJsonDocument(o).toJson());
        f.commit();
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lirra-standin"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A stand-in Jellyfin server for tests and demos (plain HTTP on 127.0.0.1)."));
    parser.addHelpOption();
    const QCommandLineOption demo(QStringLiteral("demo"), QStringLiteral("Serve the demo library."));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port to listen on (default 8096)."),
                                  QStringLiteral("port"), QStringLiteral("8096"));
    const QCommandLineOption data(QStringLiteral("data"), QStringLiteral("Folder for generated media and sessions."),
                                  QStringLiteral("dir"));
    const QCommandLineOption version(QStringLiteral("server-version"), QStringLiteral("Version to report (default 10.10.7)."),
                                     QStringLiteral("version"), QStringLiteral("10.10.7"));
    const QCommandLineOption user(QStringLiteral("demo-user"), QStringLiteral("Demo user name (default demo)."),
                                  QStringLiteral("name"), QStringLiteral("demo"));
    const QCommandLineOption password(QStringLiteral("demo-password"), QStringLiteral("Demo password (default demo)."),
                                      QStringLiteral("password"), QStringLiteral("demo"));
    const QCommandLineOption approve(QStringLiteral("approve-quick-connect"),
                                     QStringLiteral("Approve every Quick Connect code for the demo user after two seconds."));
    const QCommandLineOption large(QStringLiteral("large-library"),
                                   QStringLiteral("Add to the demo a generated library \"Large Library\" of %1 tracks, %2 albums and %3 album artists (implies --demo).")
                                       .arg(kLargeLibraryTracks).arg(kLargeLibraryAlbums).arg(kLargeLibraryArtists));
    parser.addOptions({demo, port, data, version, user, password, approve, large});
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    const QString dataDir = parser.isSet(data)
                                ? parser.value(data)
                                : QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/lirra-standin");
    if (!QDir().mkpath(dataDir)) {
        err << "lirra-standin-server: cannot create the data folder " << dataDir << Qt::endl;
        return 1;
    }

    StandinServer server;
    server.library().setServerVersion(parser.value(version));
    setMediaCacheDir(server, QDir(dataDir).filePath(QStringLiteral("hls")));
    const quint16 listening = server.start(quint16(parser.value(port).toUShort()));
    if (listening == 0) {
        err << "lirra-standin-server: cannot listen on 127.0.0.1:" << parser.value(port) << Qt::endl;
        return 1;
    }

    const bool serveDemo = parser.isSet(demo) || parser.isSet(large);
    if (serveDemo) {
        DemoOptions options;
        options.largeLibrary = parser.isSet(large);
        options.dataDir = dataDir;
        options.userName = parser.value(user);
        options.password = parser.value(password);
        QString why;
        if (!buildDemoLibrary(server, options, &why)) {
            err << "lirra-standin-server: " << why << Qt::endl;
            return 1;
        }
        loadSessions(server.library(), dataDir);
        QObject::connect(&server, &StandinServer::tokensChanged, &server,
                         [&server, dataDir] { saveSessions(server.library(), dataDir); });
        const QString demoUserId = server.library().userByName(options.userName)->id;
        QObject::connect(&server, &StandinServer::quickConnectInitiated, &server,
                         [&server, &out, demoUserId, autoApprove = parser.isSet(approve)](const QString &code) {
            out << "Quick Connect code " << code << " requested." << Qt::endl;
            if (autoApprove) {
                QTimer::singleShot(2000, &server, [&server, code, demoUserId] {
                    server.library().approveQuickConnect(code, demoUserId);
                });
            }
        });
    }

    // Tests read the recorded requests; a long-running demo has no reader, so keep it from growing.
    QTimer trim;
    QObject::connect(&trim, &QTimer::timeout, &server, [&server] { server.clearRequests(); });
    trim.start(60000);

    out << "Stand-in server at " << server.url().toString() << " (Jellyfin " << server.library().serverVersion()
        << ", plain http only)" << Qt::endl;
    if (serveDemo) {
        out << "Sign in with server address 127.0.0.1:" << listening << ", user name \"" << parser.value(user)
            << "\" and password " << (parser.isSet(password) ? QStringLiteral("the one given with --demo-password") : QStringLiteral("\"demo\""))
            << "." << Qt::endl;
        out << "The user \"guest\" (password \"guest\") owns no playlists." << Qt::endl;
        out << "Quick Connect is enabled"
            << (parser.isSet(approve) ? "; codes are approved for the demo user after two seconds." : "; start with --approve-quick-connect to approve codes.")
            << Qt::endl;
    }
    return app.exec();
}
