// The client configuration the benches sign in with.
#pragma once

#include "api/ClientConfiguration.h"

#include <QUrl>

namespace lirra::bench {

inline ClientConfiguration benchClientConfiguration(const QUrl &server)
{
    return {server, QStringLiteral("Lirra Player"), QStringLiteral("bench"),
            QStringLiteral("6F1B0C0E-2D63-4C3B-9E0A-3A5F2E4D1C7B"), QStringLiteral("0.0.0")};
}

} // namespace lirra::bench
