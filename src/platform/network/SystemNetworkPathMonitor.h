#pragma once

#include "NetworkPathMonitor.h"

#include <QString>

namespace lirra {

// The real monitor, over QNetworkInformation. A backend that reports the transport medium
// (NetworkManager) is preferred; with any other backend, or none, the path reads as not
// cellular.
class SystemNetworkPathMonitor : public NetworkPathMonitor
{
    Q_OBJECT

public:
    explicit SystemNetworkPathMonitor(QObject *parent = nullptr);

    // The loaded backend's name, empty when none loaded.
    QString backendName() const { return m_backend; }
    // Whether the backend reports the transport medium at all.
    bool reportsTransportMedium() const { return m_reportsMedium; }

private:
    QString m_backend;
    bool m_reportsMedium = false;
};

} // namespace lirra
