#include "PlainFileName.h"

namespace lirra {

bool isPlainFileName(const QString &name)
{
    if (name.isEmpty() || name.size() > kMaxPlainFileNameLength || name == QLatin1String(".") ||
        name.contains(QLatin1String("..")))
        return false;
    // Qt reads a path that starts with ":" as a resource path: QDir(folder).filePath(":x") is
    // ":x", a file in the working directory.
    if (name.startsWith(QLatin1Char(':')))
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
