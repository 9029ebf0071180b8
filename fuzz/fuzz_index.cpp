// The offline store's index loader: any "metadata.json" loads (whole, in part, or set aside),
// and nothing the store then does with its records (status, local files, deletions, removing
// everything) touches a file outside its folders.

#include "FuzzSupport.h"

#include "api/ClientConfiguration.h"
#include "api/JellyfinClient.h"
#include "downloads/JellyfinDownloadManager.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryDir>

using namespace lirra;

namespace {

const QByteArray kSentinel = "sentinel: must survive\n";

// The store saves its index with a full sync; on a disk that sync is most of each input's time.
// A memory-backed folder keeps the harness's pace where the machine has one.
QString scratchTemplate()
{
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    const QString base = shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
    return base + QStringLiteral("/lirra-fuzz-index-XXXXXX");
}

struct Scratch {
    QTemporaryDir root{scratchTemplate()};
    QString outside() const { return root.filePath(QStringLiteral("outside")); }
    QString store() const { return root.filePath(QStringLiteral("store")); }
    // Files a name that leaves the store would reach first: beside the store's folders, beside
    // the store, and in the working folder (where Qt puts ":name" paths).
    QStringList sentinels() const
    {
        return {root.filePath(QStringLiteral("victim.txt")), QDir(store()).filePath(QStringLiteral("victim.txt")),
                QDir(outside()).filePath(QStringLiteral("keep.txt"))};
    }
};

Scratch &scratch()
{
    static Scratch s;
    return s;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        lirra::fuzz::ruleBroken("scratch file written", path.toUtf8());
}

// Every file under `dir`, relative to it.
QStringList filesUnder(const QString &dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out.append(QDir(dir).relativeFilePath(it.next()));
    out.sort();
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    lirra::fuzz::startApplication(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("com.orvane-works.lirra-player.*=false"));
    Scratch &s = scratch();
    if (!s.root.isValid())
        lirra::fuzz::ruleBroken("scratch folder made");
    QDir().mkpath(s.outside());
    QDir::setCurrent(s.outside());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Scratch &s = scratch();
    QDir(s.store()).removeRecursively();
    const QString downloads = QDir(s.store()).filePath(QStringLiteral("JellyfinDownloads"));
    QDir().mkpath(downloads);
    for (const QString &f : s.sentinels())
        writeFile(f, kSentinel);
    writeFile(QDir(downloads).filePath(QStringLiteral("metadata.json")), lirra::fuzz::bytes(data, size));
    const QStringList outsideBefore = filesUnder(s.outside());

    {
        static const ClientConfiguration config{QUrl(QStringLiteral("http://127.0.0.1:9")), QStringLiteral("Lirra Player"),
                                                QStringLiteral("fuzz"), QStringLiteral("DEVICE"), QStringLiteral("0.1.0")};
        JellyfinDownloadManager store(JellyfinClient(config, User{QStringLiteral("u")}, QString()),
                                      std::make_unique<HLSDownloadManager>(QDir(s.store()).filePath(QStringLiteral("HLSDownloads"))),
                                      std::make_unique<FileDownloadManager>(QDir(s.store()).filePath(QStringLiteral("FileDownloads"))),
                                      downloads);
        const DownloadMetadataIndex index = store.metadataIndex();
        for (auto it = index.tracks.constBegin(); it != index.tracks.constEnd(); ++it) {
            (void)store.downloadStatus(it.key());
            (void)store.localArtworkURL(it.value().albumId.value_or(QString()));
            try {
                (void)store.localFileURL(it.key());
            } catch (const lirra::Error &) {
            }
        }
        for (auto it = index.playlists.constBegin(); it != index.playlists.constEnd(); ++it) {
            (void)store.downloadedTracks(it.value());
            try {
                store.deletePlaylist(it.key());
            } catch (const lirra::Error &) {
            }
        }
        for (auto it = index.tracks.constBegin(); it != index.tracks.constEnd(); ++it) {
            try {
                store.deleteDownload(it.key());
            } catch (const lirra::Error &) {
            }
        }
        (void)store.storageUsage();
        try {
            store.removeAllDownloads();
        } catch (const lirra::Error &) {
        }
    }
    QCoreApplication::processEvents();

    for (const QString &f : s.sentinels()) {
        QFile file(f);
        LIRRA_FUZZ_RULE(file.open(QIODevice::ReadOnly) && file.readAll() == kSentinel, "files outside the store survive",
                        f.toUtf8());
    }
    LIRRA_FUZZ_RULE(filesUnder(s.outside()) == outsideBefore, "nothing appears in the working folder",
                    filesUnder(s.outside()).join(u'\n').toUtf8());
    QStringList rootEntries = QDir(s.root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    rootEntries.sort();
    LIRRA_FUZZ_RULE(rootEntries == (QStringList{QStringLiteral("outside"), QStringLiteral("store"), QStringLiteral("victim.txt")}),
                    "nothing appears beside the store", rootEntries.join(u'\n').toUtf8());
    return 0;
}
