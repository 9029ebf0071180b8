#include "Playlist.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cstring>

namespace lirra {


namespace {

// Entry ids for `count` entries from one draw of the generator.
QList<QUuid> newEntryIds(qsizetype count)
{
    QList<quint32> words(count * 4);
    QRandomGenerator::global()->fillRange(words.data(), words.size());
    QList<QUuid> out;
    out.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        uchar bytes[16];
        std::memcpy(bytes, words.constData() + 4 * i, sizeof bytes);
        bytes[6] = uchar((bytes[6] & 0x0F) | 0x40);
        bytes[8] = uchar((bytes[8] & 0x3F) | 0x80);
        out.append(QUuid::fromRfc4122(QByteArrayView(reinterpret_cast<const char *>(bytes), 16)));
    }
    return out;
}

} // namespace

// The entries point into one shared copy of the caller's list (an implicitly shared copy, so
// building a queue of many thousand tracks copies none of them).
Playlist::Playlist(const QList<TrackMetadata> &tracks, qint64 startIndex) : m_index(startIndex)
{
    const auto store = std::make_shared<const QList<TrackMetadata>>(tracks);
    m_stores.append(store);
    const QList<QUuid> ids = newEntryIds(store->size());
    m_entries.reserve(store->size());
    for (qsizetype i = 0; i < store->size(); ++i)
        m_entries.append(Entry{store->constData() + i, ids.at(i), qHash(store->at(i).raw.Id)});
}

Playlist::Playlist(const QList<TrackMetadata> &tracks, const QList<qsizetype> &order, qint64 startIndex)
    : m_index(startIndex)
{
    const auto store = std::make_shared<const QList<TrackMetadata>>(tracks);
    m_stores.append(store);
    const QList<QUuid> ids = newEntryIds(order.size());
    // Hashed in list order, where the tracks lie one after another in memory.
    QList<size_t> hashes;
    hashes.reserve(store->size());
    for (const auto &t : *store)
        hashes.append(qHash(t.raw.Id));
    m_entries.reserve(order.size());
    for (qsizetype i = 0; i < order.size(); ++i) {
        const qsizetype at = order.at(i);
        if (at >= 0 && at < store->size())
            m_entries.append(Entry{store->constData() + at, ids.at(i), hashes.at(at)});
    }
}

bool Playlist::hasSameTracks(const Playlist &other) const
{
    if (m_entries.size() != other.m_entries.size())
        return false;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const Entry &a = m_entries.at(i), &b = other.m_entries.at(i);
        if (a.idHash != b.idHash || a.itemId() != b.itemId())
            return false;
    }
    return true;
}

QString Playlist::idText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

const Playlist::Entry *Playlist::current() const
{
    return hasCurrent() ? &m_entries.at(m_index) : nullptr;
}

std::optional<TrackMetadata> Playlist::nextTrack() const
{
    const qint64 next = m_index + 1;
    if (next < 0 || next >= m_entries.size())
        return std::nullopt;
    return m_entries.at(next).metadata();
}

bool Playlist::isSingleAlbum() const
{
    if (m_entries.size() < 2)
        return false;
    const auto &first = m_entries.first().metadata().raw.AlbumId;
    if (!first)
        return false;
    return std::all_of(m_entries.cbegin(), m_entries.cend(), [&](const Entry &e) {
        return e.metadata().raw.AlbumId && *e.metadata().raw.AlbumId == *first;
    });
}

std::optional<QString> Playlist::nextEntryId() const
{
    const qint64 next = m_index + 1;
    if (next < 0 || next >= m_entries.size())
        return std::nullopt;
    return idText(m_entries.at(next).id);
}

qsizetype Playlist::upNextCount() const
{
    if (m_index < -1 || m_index >= m_entries.size())
        return 0;
    return m_entries.size() - (m_index + 1);
}

QList<TrackMetadata> Playlist::upNextTracks() const
{
    QList<TrackMetadata> out;
    const qsizetype n = upNextCount();
    out.reserve(n);
    for (qsizetype i = m_entries.size() - n; i < m_entries.size(); ++i)
        out.append(m_entries.at(i).metadata());
    return out;
}

QList<Playlist::UpNextEntry> Playlist::upNext() const
{
    QList<UpNextEntry> out;
    const qsizetype n = upNextCount();
    out.reserve(n);
    for (qsizetype i = m_entries.size() - n; i < m_entries.size(); ++i)
        out.append(UpNextEntry{m_entries.at(i).id, m_entries.at(i).metadata()});
    return out;
}

QList<TrackMetadata> Playlist::allTracks() const
{
    QList<TrackMetadata> out;
    out.reserve(m_entries.size());
    for (const auto &e : m_entries)
        out.append(e.metadata());
    return out;
}

QList<std::shared_ptr<const TrackMetadata>> Playlist::sharedTracks() const
{
    // Each pointer keeps every store alive through one shared owner.
    const auto owner = std::make_shared<const QList<Store>>(m_stores);
    QList<std::shared_ptr<const TrackMetadata>> out;
    out.reserve(m_entries.size());
    for (const auto &e : m_entries)
        out.append(std::shared_ptr<const TrackMetadata>(owner, e.track));
    return out;
}

QStringList Playlist::trackIds() const
{
    QStringList out;
    out.reserve(m_entries.size());
    for (const auto &e : m_entries)
        out.append(e.itemId());
    return out;
}

std::optional<int> Playlist::upNextOffset(const QUuid &id) const
{
    const qsizetype n = upNextCount();
    for (qsizetype i = m_entries.size() - n; i < m_entries.size(); ++i) {
        if (m_entries.at(i).id == id)
            return int(i - (m_entries.size() - n));
    }
    return std::nullopt;
}

void Playlist::move(const QSet<int> &offsets, int destination)
{
    const qsizetype n = upNextCount();
    if (n == 0 || offsets.isEmpty())
        return;
    const qsizetype base = m_entries.size() - n;
    destination = int(std::clamp<qsizetype>(destination, 0, n));
    // Entries keep their relative order: the moved ones go, in order, in front of the entry
    // that stood at `destination`.
    QList<bool> moving(n, false);
    int movingCount = 0;
    for (int o : offsets) {
        if (o >= 0 && o < n && !moving[o]) {
            moving[o] = true;
            ++movingCount;
        }
    }
    if (movingCount == 0)
        return;
    QList<Entry> moved, before, after;
    moved.reserve(movingCount);
    for (qsizetype i = 0; i < n; ++i) {
        Entry &e = m_entries[base + i];
        if (moving[i])
            moved.append(std::move(e));
        else if (i < destination)
            before.append(std::move(e));
        else
            after.append(std::move(e));
    }
    qsizetype at = base;
    for (auto *list : {&before, &moved, &after}) {
        for (auto &e : *list)
            m_entries[at++] = std::move(e);
    }
}

void Playlist::remove(const QSet<int> &offsets)
{
    const qsizetype n = upNextCount();
    if (n == 0 || offsets.isEmpty())
        return;
    const qsizetype base = m_entries.size() - n;
    QList<bool> drop(n, false);
    bool any = false;
    for (int o : offsets) {
        if (o >= 0 && o < n) {
            drop[o] = true;
            any = true;
        }
    }
    if (!any)
        return;
    qsizetype out = base;
    for (qsizetype i = 0; i < n; ++i) {
        if (!drop[i]) {
            if (out != base + i)
                m_entries[out] = std::move(m_entries[base + i]);
            ++out;
        }
    }
    m_entries.resize(out);
}

void Playlist::insert(const QList<TrackMetadata> &tracks, bool atEnd)
{
    const Entry *cur = current();
    if (!cur)
        return; // no current entry: nothing to anchor the insert to
    const QUuid currentId = cur->id;
    const QString currentItemId = cur->itemId();

    QList<TrackMetadata> fresh;
    QSet<QString> seen;
    for (const auto &t : tracks) {
        if (t.raw.Id == currentItemId || seen.contains(t.raw.Id))
            continue;
        seen.insert(t.raw.Id);
        fresh.append(t);
    }
    if (fresh.isEmpty())
        return;

    QSet<size_t> hashes;
    hashes.reserve(fresh.size());
    for (const auto &t : std::as_const(fresh))
        hashes.insert(qHash(t.raw.Id));
    m_entries.removeIf([&](const Entry &e) { return hashes.contains(e.idHash) && seen.contains(e.itemId()); });
    m_index = 0;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).id == currentId) {
            m_index = i;
            break;
        }
    }

    const auto store = std::make_shared<const QList<TrackMetadata>>(fresh);
    m_stores.append(store);
    const QList<QUuid> ids = newEntryIds(store->size());
    const qsizetype at = atEnd ? m_entries.size() : m_index + 1;
    m_entries.insert(at, store->size(), Entry{});
    for (qsizetype i = 0; i < store->size(); ++i)
        m_entries[at + i] = Entry{store->constData() + i, ids.at(i), qHash(store->at(i).raw.Id)};
}

} // namespace lirra
