#pragma once

#include "api-records/RecordSupport.h"
#include "common/Fixtures.h"

namespace lirra::test {

inline QByteArray modelFixture(const QString &name)
{
    return fixtureBytes(QStringLiteral("model"), name);
}

} // namespace lirra::test
