#include "StandinServer.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    lirra::standin::StandinServer server;
    const quint16 port = server.start(argc > 1 ? quint16(QByteArray(argv[1]).toUShort()) : 8096);
    if (port == 0) {
        QTextStream(stderr) << "lirra-standin-server: cannot listen\n";
        return 1;
    }
    QTextStream(stdout) << "Stand-in server at " << server.url().toString() << Qt::endl;
    return app.exec();
}
