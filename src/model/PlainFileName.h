#pragma once

// Ids and extensions from the server become file names in the offline store. They are taken only
// when they are plain names, so nothing the server sends can name a path outside the store.

#include "api/LirraError.h"

#include <QCoreApplication>
#include <QString>

namespace lirra {

inline constexpr int kMaxPlainFileNameLength = 200;

// Non-empty, at most kMaxPlainFileNameLength characters, no "/", "\\", "..", NUL or other
// control characters, no leading ":" (a Qt resource path), and not "." itself.
bool isPlainFileName(const QString &name);

// A name built from server data that cannot be used as a file name.
class FileNameError : public Error
{
public:
    FileNameError();
};

// The name itself, or FileNameError when it is not a plain file name.
QString checkedFileName(const QString &name);

} // namespace lirra
