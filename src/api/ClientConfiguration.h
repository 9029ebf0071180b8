#pragma once

#include <QString>
#include <QUrl>

namespace lirra {

// The connection identity of a client: where the server is and who asks. Every "Authorization"
// value is built from it. JellyfinClient::Configuration names this type.
struct ClientConfiguration {
    QUrl serverURL;   // base address, no trailing "/"
    QString client;   // "Lirra Player"
    QString device;   // the device name, reduced to URL-query-safe characters
    QString deviceId; // this installation's UUID, upper case
    QString version;  // the application's version text

    friend bool operator==(const ClientConfiguration &, const ClientConfiguration &) = default;
};

} // namespace lirra
