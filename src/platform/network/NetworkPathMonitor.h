#pragma once

#include <QObject>
#include <atomic>

namespace lirra {

// Tells whether the current network path is cellular. The engine reads isCellular() when it
// builds a player item, so a change applies to the next item only.
class NetworkPathMonitor : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isCellular READ isCellular NOTIFY isCellularChanged)

public:
    using QObject::QObject;

    // Safe to read from any thread.
    bool isCellular() const noexcept { return m_cellular.load(std::memory_order_relaxed); }

Q_SIGNALS:
    void isCellularChanged(bool cellular);

protected:
    // Stores the new value; emits isCellularChanged only when it differs.
    void updateCellular(bool cellular);

private:
    std::atomic<bool> m_cellular{false};
};

} // namespace lirra
