// The file-name rules for names from the server: a name the rules take is used as one entry
// directly inside its folder, never a path elsewhere, and the store's file names built from
// ids and extensions obey the same rule.

#include "FuzzSupport.h"

#include "downloads/StoreFileNames.h"
#include "model/DownloadRecords.h"
#include "model/PlainFileName.h"

#include <QDir>
#include <QFileInfo>

using namespace lirra;

namespace {

const QString kFolder = QStringLiteral("/srv/lirra-store/FileDownloads");

void checkChild(const QString &name, const char *rule)
{
    const QString path = downloads::childPath(kFolder, name);
    if (path.isEmpty())
        return;
    const QFileInfo info(QDir::cleanPath(path));
    LIRRA_FUZZ_RULE(info.isAbsolute() && info.path() == kFolder, rule, name.toUtf8());
    LIRRA_FUZZ_RULE(info.fileName() == name, rule, name.toUtf8());
    LIRRA_FUZZ_RULE(QDir(kFolder).filePath(name) == path, "Qt's own join gives the same path", name.toUtf8());
}

} // namespace

LIRRA_FUZZ_APPLICATION

// Input: an id, a NUL, an extension.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = lirra::fuzz::bytes(data, size);
    const qsizetype split = input.indexOf('\0');
    const QString id = QString::fromUtf8(split < 0 ? input : input.left(split));
    const QString extension = split < 0 ? QString() : QString::fromUtf8(input.mid(split + 1));

    const bool plain = isPlainFileName(id);
    LIRRA_FUZZ_RULE(plain == downloads::isPlainFileName(id), "the store and the model share one rule", id.toUtf8());
    LIRRA_FUZZ_RULE(plain == !downloads::childPath(kFolder, id).isEmpty(), "a plain name always has its child path",
                    id.toUtf8());
    checkChild(id, "a plain id stays inside its folder");
    checkChild(id + QStringLiteral(".jpg"), "an artwork name stays inside its folder");
    checkChild(id + QStringLiteral(".json"), "a lyrics name stays inside its folder");
    checkChild(id + QStringLiteral(".movpkg"), "a package name stays inside its folder");
    try {
        checkChild(DownloadedTrack::originalFileName(id, extension), "an original file's name stays inside its folder");
        LIRRA_FUZZ_RULE(plain, "an original file's name needs a plain id", id.toUtf8());
    } catch (const FileNameError &) {
    }
    try {
        checkChild(DownloadedTrack::albumArtFileName(id), "an album artwork name stays inside its folder");
        LIRRA_FUZZ_RULE(plain, "an artwork name needs a plain id", id.toUtf8());
    } catch (const FileNameError &) {
    }
    return 0;
}
