#include "StoreFileNames.h"

#include "model/PlainFileName.h"

#include <QDir>
#include <QFileInfo>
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
    if (!isPlainFileName(name) || directory.isEmpty())
        return {};
    // Joined by hand: QDir::filePath returns a name it takes for absolute (a resource path) as
    // it is, outside the folder.
    const QString folder = QDir::cleanPath(directory);
    const QString path = folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
    if (QFileInfo(QDir::cleanPath(path)).path() != folder)
        return {};
    return path;
}

QString urlForLog(const QUrl &url)
{
    return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString();
}

} // namespace lirra::downloads
