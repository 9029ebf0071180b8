#include "StoreFileNames.h"

#include <QDir>
#include <QUrl>

namespace lirra::downloads {

bool isPlainFileName(const QString &name)
{
    if (name.isEmpty() || name.size() > kMaxFileNameLength || name == QLatin1String("."))
        return false;
    if (name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

bool isPlainExtension(const QString &extension)
{
    if (extension.isEmpty() || extension.size() > 16)
        return false;
    for (const QChar c : extension) {
        if (!(c.isDigit() || (c.unicode() < 0x80 && c.isLetter())))
            return false;
    }
    return true;
}

QString childPath(const QString &directory, const QString &name)
{
    if (!isPlainFileName(name))
        return {};
    return QDir(directory).filePath(name);
}

QString urlForLog(const QUrl &url)
{
    return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString();
}

} // namespace lirra::downloads
