#include "SystemNetworkPathMonitor.h"

#include <QLoggingCategory>
#include <QNetworkInformation>

Q_LOGGING_CATEGORY(lcNetworkPath, "lirra.platform.SystemNetworkPathMonitor")

namespace lirra {

SystemNetworkPathMonitor::SystemNetworkPathMonitor(QObject *parent) : NetworkPathMonitor(parent)
{
    using Info = QNetworkInformation;
    if (!Info::instance()) {
        // Qt 6.4's default on Linux is NetworkManager only; without it (no system bus, no
        // NetworkManager) fall back to any backend, which at least reports reachability.
        if (!Info::loadBackendByFeatures(Info::Feature::TransportMedium) && !Info::loadDefaultBackend())
            Info::loadBackendByFeatures(Info::Feature::Reachability);
    }
    Info *info = Info::instance();
    if (!info) {
        qCInfo(lcNetworkPath) << "no network information backend loaded: the path reads as not cellular";
        return;
    }
    m_backend = info->backendName();
    m_reportsMedium = info->supports(Info::Feature::TransportMedium);
    if (!m_reportsMedium) {
        qCInfo(lcNetworkPath) << "network information backend" << m_backend
                              << "does not report the transport medium: the path reads as not cellular";
        return;
    }
    connect(info, &Info::transportMediumChanged, this,
            [this](Info::TransportMedium medium) { updateCellular(medium == Info::TransportMedium::Cellular); });
    updateCellular(info->transportMedium() == Info::TransportMedium::Cellular);
    qCDebug(lcNetworkPath) << "network information backend" << m_backend << "cellular:" << isCellular();
}

} // namespace lirra
