#include "PlainFileName.h"

namespace lirra {

bool isPlainFileName(const QString &name)
{
    if (name.isEmpty() || name.size() > kMaxPlainFileNameLength || name == QLatin1String(".") ||
        name.contains(QLatin1String("..")))
        return false;
    for (QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

FileNameError::FileNameError()
    : Error(QCoreApplication::translate("FileNameError", "The server sent a name that cannot be used for a file."))
{
}

QString checkedFileName(const QString &name)
{
    if (!isPlainFileName(name))
        throw FileNameError();
    return name;
}

} // namespace lirra
