#include "ManualNetworkPathMonitor.h"

namespace lirra {

ManualNetworkPathMonitor::ManualNetworkPathMonitor(bool cellular, QObject *parent) : NetworkPathMonitor(parent)
{
    updateCellular(cellular);
}

} // namespace lirra
