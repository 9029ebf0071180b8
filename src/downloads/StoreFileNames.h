#pragma once

// Names that come from the server (item ids, file extensions) become file names in the store's
// folders. They are used only when they are plain names, so nothing the server sends can reach a
// path outside those folders.

#include <QString>
#include <QUrl>

namespace lirra::downloads {

// The model's rule for names built from server data (see model/PlainFileName.h).
bool isPlainFileName(const QString &name);

// A file-name extension the store keeps: 1 to 16 letters or digits.
bool isPlainExtension(const QString &extension);

// `name` inside `directory`, or an empty string when `name` is not a plain name: the result
// always lies directly inside `directory`.
QString childPath(const QString &directory, const QString &name);

// A URL for logs: scheme, host, port and path; the query (which carries the token) is left out.
QString urlForLog(const QUrl &url);

} // namespace lirra::downloads
