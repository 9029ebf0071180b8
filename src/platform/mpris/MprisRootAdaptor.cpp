#include "MprisRootAdaptor.h"

#include "MprisService.h"

namespace lirra {

MprisRootAdaptor::MprisRootAdaptor(MprisService *service) : QDBusAbstractAdaptor(service), m_service(service) {}

bool MprisRootAdaptor::canRaise() const
{
    return m_service->canRaise();
}

void MprisRootAdaptor::Raise()
{
    m_service->raiseFromBus();
}

} // namespace lirra
