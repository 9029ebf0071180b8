#include "PlayerModes.h"

namespace lirra {

QString PlayerModes::shuffleSymbol(const QString &)
{
    return QStringLiteral("shuffle");
}

bool PlayerModes::isShuffleActive(const QString &mode)
{
    return mode == QLatin1String("on");
}

QString PlayerModes::loopSymbol(const QString &mode)
{
    return mode == QLatin1String("single") ? QStringLiteral("repeat.1") : QStringLiteral("repeat");
}

bool PlayerModes::isLoopActive(const QString &mode)
{
    return mode == QLatin1String("playlist") || mode == QLatin1String("single");
}

} // namespace lirra
