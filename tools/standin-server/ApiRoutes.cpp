#include "StandinServer.h"

namespace lirra::standin {

void registerApiRoutes(StandinServer &server)
{
    Q_UNUSED(server);
}

} // namespace lirra::standin
