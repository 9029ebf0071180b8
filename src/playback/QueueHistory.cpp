#include "QueueHistory.h"

#include "api/AtomicFile.h"

#include <QCryptographicHash>
#include <memory>
#include <openssl/evp.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPointer>
#include <QStandardPaths>
#include <QStringEncoder>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

Q_LOGGING_CATEGORY(lcHistory, "lirra.playback.QueueHistory")

namespace lirra {

namespace {

const QString kIndexFile = QStringLiteral("index.json");

QString sha256Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// A user id comes from the server and becomes part of a folder name: anything that could
// leave the folder or is not plain is written as "%" and two hex digits. Ordinary ids (hex
// digits) stay as they are.
QString folderSafe(const QString &text)
{
    QString out;
    for (const char c : text.toUtf8()) {
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' || u == '_' || u == '.')
            out += QLatin1Char(c);
        else
            out += QStringLiteral("%%1").arg(u, 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

QJsonValue entryToJson(const QueueHistory::Entry &e)
{
    QJsonObject o;
    o.insert(QStringLiteral("id"), e.idText());
    o.insert(QStringLiteral("date"), json::toValue(e.date));
    o.insert(QStringLiteral("track"), json::toValue(e.track));
    o.insert(QStringLiteral("index"), json::toValue(e.index));
    o.insert(QStringLiteral("positionSeconds"), json::toValue(e.positionSeconds));
    o.insert(QStringLiteral("trackCount"), json::toValue(e.trackCount));
    o.insert(QStringLiteral("contentsDigest"), e.contentsDigest);
    return o;
}

template <typename T>
T required(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        throw json::JsonError(QStringLiteral("required value is missing"), QString::fromLatin1(key));
    try {
        return json::fromValue<T>(v);
    } catch (const json::JsonError &e) {
        throw e.within(QString::fromLatin1(key));
    }
}

QueueHistory::Entry entryFromJson(const QJsonValue &value)
{
    if (!value.isObject())
        throw json::JsonError(QStringLiteral("an entry is not an object"));
    const QJsonObject o = value.toObject();
    QueueHistory::Entry e;
    e.id = QUuid::fromString(required<QString>(o, "id"));
    if (e.id.isNull())
        throw json::JsonError(QStringLiteral("not a UUID"), QStringLiteral("id"));
    e.date = required<QDateTime>(o, "date");
    e.track = required<TrackMetadata>(o, "track");
    e.index = required<qint64>(o, "index");
    e.positionSeconds = required<double>(o, "positionSeconds");
    e.trackCount = required<qint64>(o, "trackCount");
    e.contentsDigest = required<QString>(o, "contentsDigest");
    return e;
}

QByteArray encodeEntries(const QList<QueueHistory::Entry> &entries)
{
    QJsonArray array;
    for (const auto &e : entries)
        array.append(entryToJson(e));
    return json::serialize(array);
}

QByteArray encodeTracks(const QList<std::shared_ptr<const TrackMetadata>> &tracks)
{
    QJsonArray array;
    for (const auto &t : tracks)
        array.append(json::toValue(*t));
    return json::serialize(array);
}

// The failures of the file jobs, with texts fit for the log (local paths, no secrets).
struct FileError {
    QString message;
};

void makeFolder(const QString &folder)
{
    if (!QDir().mkpath(folder))
        throw FileError{QStringLiteral("the folder %1 cannot be created").arg(folder)};
}

void writeAtomically(const QString &path, const QByteArray &bytes)
{
    QString why;
    if (!writeFileAtomically(path, bytes, &why))
        throw FileError{QStringLiteral("%1 cannot be written: %2").arg(path, why)};
}

void saveIndex(const QList<QueueHistory::Entry> &entries, const QString &folder)
{
    makeFolder(folder);
    QByteArray bytes;
    try {
        bytes = encodeEntries(entries);
    } catch (const json::JsonError &e) {
        throw FileError{QStringLiteral("the index cannot be encoded: %1").arg(e.message())};
    }
    writeAtomically(QDir(folder).filePath(kIndexFile), bytes);
}

// An unreadable or undecodable index is an empty history; nothing is said about it.
QList<QueueHistory::Entry> loadIndex(const QString &folder)
{
    QFile file(QDir(folder).filePath(kIndexFile));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    try {
        const QJsonValue value = json::parse(bytes);
        if (!value.isArray())
            return {};
        QList<QueueHistory::Entry> entries;
        for (const QJsonValue &v : value.toArray())
            entries.append(entryFromJson(v));
        return entries;
    } catch (const std::exception &) {
        return {};
    }
}

struct TrackFileRead {
    enum class Outcome { ok, missing, undecodable, unreadable };
    Outcome outcome = Outcome::ok;
    QList<TrackMetadata> tracks;
};

TrackFileRead readTrackFile(const QString &path)
{
    TrackFileRead r;
    QFile file(path);
    if (!QFileInfo::exists(path)) {
        r.outcome = TrackFileRead::Outcome::missing;
        return r;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        r.outcome = TrackFileRead::Outcome::unreadable;
        return r;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        r.outcome = TrackFileRead::Outcome::unreadable;
        return r;
    }
    try {
        r.tracks = json::decode<QList<TrackMetadata>>(bytes);
    } catch (const std::exception &) {
        r.outcome = TrackFileRead::Outcome::undecodable;
    }
    return r;
}

} // namespace

bool QueueHistory::Entry::operator==(const Entry &o) const
{
    return id == o.id && date == o.date && track == o.track && index == o.index
        && positionSeconds == o.positionSeconds && trackCount == o.trackCount && contentsDigest == o.contentsDigest;
}

QString QueueHistory::Entry::idText() const
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

QueueHistory::QueueHistory(QObject *parent) : QObject(parent) {}

QueueHistory::~QueueHistory()
{
    waitForFileWork();
}

std::optional<QString> QueueHistory::directoryURL(const QUrl &serverURL, const QString &userId)
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (base.isEmpty())
        return std::nullopt;
    const QString digest = sha256Hex(serverURL.toString(QUrl::FullyEncoded).toUtf8());
    return QDir(base).filePath(QStringLiteral("QueueHistory/") + digest + u'.' + folderSafe(userId));
}

namespace {

template <typename Tracks, typename IdOf>
QString digestOf(const Tracks &tracks, IdOf idOf)
{
    // Byte order of UTF-8 is code-point order, so the ids are encoded into one buffer and sorted
    // there; a long queue is digested on the main thread, so no allocation per id and one pass
    // of the hash over the joined text.
    QStringEncoder utf8(QStringEncoder::Utf8);
    qsizetype room = 0;
    for (const auto &t : tracks)
        room += utf8.requiredSpace(idOf(t).size());
    QByteArray bytes(room, Qt::Uninitialized);
    std::vector<std::pair<qsizetype, qsizetype>> spans; // offset, length
    spans.reserve(tracks.size());
    char *out = bytes.data();
    for (const auto &t : tracks) {
        char *start = out;
        out = utf8.appendToBuffer(out, idOf(t));
        spans.emplace_back(start - bytes.data(), out - start);
    }
    const char *base = bytes.constData();
    auto view = [base](const std::pair<qsizetype, qsizetype> &s) { return std::string_view(base + s.first, size_t(s.second)); };
    std::sort(spans.begin(), spans.end(), [&](const auto &a, const auto &b) { return view(a) < view(b); });
    // The system's SHA-256 (which uses the processor's instructions for it) over the sorted ids
    // joined by line feeds, fed id by id: several times faster than Qt's own for a long queue.
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) {
        // No usable system digest: Qt's gives the same value.
        QByteArray text;
        for (size_t i = 0; i < spans.size(); ++i) {
            if (i > 0)
                text.append('\n');
            text.append(base + spans[i].first, spans[i].second);
        }
        return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex());
    }
    for (size_t i = 0; i < spans.size(); ++i) {
        if (i > 0)
            EVP_DigestUpdate(context.get(), "\n", 1);
        EVP_DigestUpdate(context.get(), base + spans[i].first, size_t(spans[i].second));
    }
    EVP_DigestFinal_ex(context.get(), digest, &length);
    return QString::fromLatin1(QByteArray::fromRawData(reinterpret_cast<const char *>(digest), int(length)).toHex());
}

const TrackMetadata &emptyTrack()
{
    static const TrackMetadata none;
    return none;
}

} // namespace

QString QueueHistory::contentsDigest(const QList<TrackMetadata> &tracks)
{
    return digestOf(tracks, [](const TrackMetadata &t) -> const QString & { return t.raw.Id; });
}

QString QueueHistory::contentsDigest(const QList<std::shared_ptr<const TrackMetadata>> &tracks)
{
    return digestOf(tracks, [](const std::shared_ptr<const TrackMetadata> &t) -> const QString & {
        return (t ? *t : emptyTrack()).raw.Id;
    });
}

QString QueueHistory::trackFileName(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".json");
}

void QueueHistory::schedule(std::function<void()> job)
{
    // Posted to the one file thread, the jobs run in the order they were asked for.
    QMetaObject::invokeMethod(m_io.context(), [job = std::move(job)] {
        try {
            job();
        } catch (const std::exception &e) {
            qCWarning(lcHistory) << "queue history file work failed:" << e.what();
        }
    }, Qt::QueuedConnection);
}

void QueueHistory::waitForFileWork()
{
    // Runs behind every job posted so far.
    QMetaObject::invokeMethod(m_io.context(), [] {}, Qt::BlockingQueuedConnection);
}

void QueueHistory::setEntries(QList<Entry> entries)
{
    m_entries = std::move(entries);
    Q_EMIT entriesChanged();
}

void QueueHistory::setDirectory(const QString &folder)
{
    m_directory = folder;
    m_failureLoggedFor.clear();
    // On the file thread, behind every file job still queued.
    QList<Entry> loaded;
    QMetaObject::invokeMethod(m_io.context(), [&loaded, folder] { loaded = loadIndex(folder); },
                              Qt::BlockingQueuedConnection);
    setEntries(std::move(loaded));
}

void QueueHistory::setAccount(const QUrl &serverURL, const QString &userId)
{
    const auto folder = directoryURL(serverURL, userId);
    if (!folder) {
        qCWarning(lcHistory) << "no application data folder: the queue history stays as it was";
        return;
    }
    setDirectory(*folder);
}

void QueueHistory::archiveFailed(const QString &folder, const QString &message)
{
    // A folder that cannot be written fails every time; once in the log is enough.
    if (m_failureLoggedFor == folder) {
        qCDebug(lcHistory, "Failed to archive queue: %s", qUtf8Printable(message));
        return;
    }
    m_failureLoggedFor = folder;
    qCCritical(lcHistory, "Failed to archive queue: %s", qUtf8Printable(message));
}

void QueueHistory::record(const QList<TrackMetadata> &tracks, qint64 index, double positionSeconds)
{
    QList<std::shared_ptr<const TrackMetadata>> shared;
    shared.reserve(tracks.size());
    for (const auto &t : tracks)
        shared.append(std::make_shared<const TrackMetadata>(t));
    record(shared, index, positionSeconds);
}

void QueueHistory::record(const QList<std::shared_ptr<const TrackMetadata>> &tracks, qint64 index,
                          double positionSeconds)
{
    if (!m_directory)
        return;
    if (tracks.isEmpty() || index < 0 || index >= tracks.size())
        return;
    if (std::any_of(tracks.cbegin(), tracks.cend(), [](const auto &t) { return !t; }))
        return; // not a queue

    Entry entry;
    entry.id = QUuid::createUuid();
    entry.date = QDateTime::currentDateTimeUtc();
    entry.track = *tracks.at(index);
    entry.index = index;
    // An infinite position could never be written and would fail every later index write.
    entry.positionSeconds = std::isfinite(positionSeconds) ? positionSeconds : 0.0;
    entry.trackCount = tracks.size();
    entry.contentsDigest = contentsDigest(tracks);

    QList<Entry> list = m_entries;
    QList<Entry> dropped;
    // Only the newest entry is compared: a reshuffle of the same queue replaces it.
    if (!list.isEmpty() && list.constFirst().contentsDigest == entry.contentsDigest)
        dropped.append(list.takeFirst());
    list.prepend(entry);
    while (list.size() > kMaximumEntries)
        dropped.append(list.takeAt(kMaximumEntries));
    setEntries(list);

    const QString folder = *m_directory;
    QPointer<QueueHistory> self(this);
    schedule([self, folder, tracks, entry, snapshot = m_entries, dropped] {
        try {
            makeFolder(folder);
            QByteArray bytes;
            try {
                bytes = encodeTracks(tracks);
            } catch (const json::JsonError &e) {
                throw FileError{QStringLiteral("the queue cannot be encoded: %1").arg(e.message())};
            }
            writeAtomically(QDir(folder).filePath(trackFileName(entry.id)), bytes);
            saveIndex(snapshot, folder);
        } catch (const FileError &e) {
            QMetaObject::invokeMethod(self, [self, folder, message = e.message] {
                if (self)
                    self->archiveFailed(folder, message);
            }, Qt::QueuedConnection);
            return;
        }
        for (const Entry &old : dropped)
            QFile::remove(QDir(folder).filePath(trackFileName(old.id)));
    });
}

void QueueHistory::remove(const QUuid &id)
{
    if (!m_directory)
        return;
    QList<Entry> list = m_entries;
    list.removeIf([&id](const Entry &e) { return e.id == id; });
    setEntries(list);

    const QString folder = *m_directory;
    schedule([folder, id, snapshot = m_entries] {
        try {
            saveIndex(snapshot, folder);
        } catch (const FileError &e) {
            qCCritical(lcHistory, "Failed to remove queue from history: %s", qUtf8Printable(e.message));
            return;
        }
        QFile::remove(QDir(folder).filePath(trackFileName(id)));
    });
}

QCoro::Task<std::optional<QList<TrackMetadata>>> QueueHistory::tracks(QUuid id)
{
    if (!m_directory)
        co_return std::nullopt;
    const QString path = QDir(*m_directory).filePath(trackFileName(id));
    auto job = [path] { return readTrackFile(path); };
    const TrackFileRead read = co_await onWorker(m_io, std::move(job));
    switch (read.outcome) {
    case TrackFileRead::Outcome::ok:
        co_return read.tracks;
    case TrackFileRead::Outcome::missing:
    case TrackFileRead::Outcome::undecodable:
        co_return std::nullopt;
    case TrackFileRead::Outcome::unreadable:
        break;
    }
    qCWarning(lcHistory) << "a saved queue exists but cannot be read:" << path;
    throw QueueHistoryReadError(tr("The saved queue could not be read. Try again later."));
}

} // namespace lirra
