#include "AtomicFile.h"

#include <QFileDevice>
#include <QSaveFile>

namespace lirra {

namespace {

QString reasonOf(const QFileDevice &file)
{
    // Qt leaves the text unset for some failures (a short write, a failed rename).
    if (file.error() == QFileDevice::NoError || file.errorString() == QLatin1String("Unknown error"))
        return QStringLiteral("the file could not be written");
    return file.errorString();
}

} // namespace

bool writeAllTo(QFileDevice &file, const char *data, qint64 size, QString *error)
{
    qint64 done = 0;
    while (done < size) {
        // A short write leaves no reason; the next one meets the failure and reports it.
        const qint64 n = file.write(data + done, size - done);
        if (n <= 0) {
            if (error)
                *error = reasonOf(file);
            return false;
        }
        done += n;
    }
    return true;
}

bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (error)
            *error = reasonOf(file);
        return false;
    }
    if (!writeAllTo(file, bytes, error))
        return false; // the temporary file goes with `file`
    if (!file.commit()) {
        if (error)
            *error = reasonOf(file);
        return false;
    }
    return true;
}

} // namespace lirra
