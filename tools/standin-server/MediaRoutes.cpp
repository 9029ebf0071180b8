#include "StandinServer.h"

namespace lirra::standin {

void registerMediaRoutes(StandinServer &server)
{
    Q_UNUSED(server);
}

} // namespace lirra::standin
