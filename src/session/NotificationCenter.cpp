#include "NotificationCenter.h"

#include <QCoreApplication>

namespace lirra {

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter *center = new NotificationCenter(QCoreApplication::instance());
    return *center;
}

} // namespace lirra
