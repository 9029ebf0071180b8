#include "StoreFileNames.h"

#include "model/PlainFileName.h"

#include <QDir>
#include <QUrl>

namespace lirra::downloads {

bool isPlainFileName(const QString &name)
{
    return lirra::isPlainFileName(name);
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
