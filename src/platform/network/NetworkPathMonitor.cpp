#include "NetworkPathMonitor.h"

namespace lirra {

void NetworkPathMonitor::updateCellular(bool cellular)
{
    if (m_cellular.exchange(cellular, std::memory_order_relaxed) != cellular)
        Q_EMIT isCellularChanged(cellular);
}

} // namespace lirra
