#pragma once

// Files the program keeps (the download index, lyrics, artwork, the queue history) are replaced
// whole or not at all. Writes go straight to the system, unbuffered, so a full disk or a file-size
// limit shows at the write that hits it: QSaveFile in Qt 6.4 commits a small buffered file whose
// write failed only at flush, and the file is then left empty.

#include <QByteArray>
#include <QString>

class QFileDevice;

namespace lirra {

// Writes every byte to an open file. False, with the system's reason ("No space left on device",
// "File too large") in `error`, when it could not.
bool writeAllTo(QFileDevice &file, const char *data, qint64 size, QString *error = nullptr);
inline bool writeAllTo(QFileDevice &file, const QByteArray &bytes, QString *error = nullptr)
{
    return writeAllTo(file, bytes.constData(), bytes.size(), error);
}

// Replaces `path` with `bytes`: written to a temporary file beside it, synced, then renamed over
// it. On any failure the old file stays as it was; `error` says why.
bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr);

} // namespace lirra
