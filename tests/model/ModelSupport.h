#pragma once

#include "api-records/RecordSupport.h"

#include <QFile>

namespace lirra::test {

inline QByteArray modelFixture(const QString &name)
{
    QFile f(QStringLiteral(LIRRA_FIXTURES_DIR "/model/") + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return f.readAll();
}

} // namespace lirra::test
