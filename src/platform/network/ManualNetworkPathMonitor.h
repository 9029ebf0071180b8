#pragma once

#include "NetworkPathMonitor.h"

namespace lirra {

// A monitor whose value is set by hand: for tests and for running without a backend.
class ManualNetworkPathMonitor : public NetworkPathMonitor
{
    Q_OBJECT

public:
    explicit ManualNetworkPathMonitor(bool cellular = false, QObject *parent = nullptr);

    void setCellular(bool cellular) { updateCellular(cellular); }
};

} // namespace lirra
