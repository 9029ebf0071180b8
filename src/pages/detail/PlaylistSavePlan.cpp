#include "PlaylistSavePlan.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace lirra {

namespace {

QHash<QString, int> countsOf(const QStringList &ids)
{
    QHash<QString, int> counts;
    for (const QString &id : ids)
        ++counts[id];
    return counts;
}

QStringList idsOf(const QList<PlaylistSaveEntry> &entries)
{
    QStringList out;
    out.reserve(entries.size());
    for (const auto &e : entries)
        out.append(e.entryId);
    return out;
}

// Each place from the top: a move up to it, or for the first place a move to the second and
// then the old first entry to the bottom.
std::optional<QList<PlaylistMove>> fromTheTop(QStringList cur, const QStringList &target)
{
    QList<PlaylistMove> out;
    for (qsizetype i = 0; i < target.size(); ++i) {
        if (cur.at(i) == target.at(i))
            continue;
        const QString &x = target.at(i);
        // A move takes the first copy of an id: it must not stand among the places already set.
        const qsizetype k = cur.indexOf(x);
        if (k < 0)
            return std::nullopt;
        if (i >= 1 && k > i) {
            out.append({x, int(i)});
            PlaylistSavePlan::apply(cur, out.last());
            continue;
        }
        if (i >= 1) {
            // Its first copy is placed already: send what stands before the next copy to the
            // bottom, as long as each of those is its own first copy.
            while (cur.at(i) != x) {
                const QString z = cur.at(i);
                if (cur.indexOf(z) != i || out.size() > 4 * target.size())
                    return std::nullopt;
                out.append({z, int(cur.size()) - 1});
                PlaylistSavePlan::apply(cur, out.last());
            }
            continue;
        }
        const QString y = cur.first();
        if (k >= 2) {
            out.append({x, 1});
            PlaylistSavePlan::apply(cur, out.last());
        }
        out.append({y, int(cur.size()) - 1});
        PlaylistSavePlan::apply(cur, out.last());
    }
    return out;
}

// The shortest tail of the target that, sent to the bottom in order, leaves the rest in place.
std::optional<QList<PlaylistMove>> toTheBottom(const QStringList &cur, const QStringList &target,
                                               const QHash<QString, int> &counts)
{
    const qsizetype n = target.size();
    QSet<QString> tail;
    for (qsizetype p = n; p >= 0; --p) {
        if (p < n) {
            if (counts.value(target.at(p)) != 1)
                return std::nullopt; // every longer tail holds it too
            tail.insert(target.at(p));
        }
        qsizetype j = 0;
        bool fits = true;
        for (const QString &id : cur) {
            if (tail.contains(id))
                continue;
            if (j >= p || id != target.at(j)) {
                fits = false;
                break;
            }
            ++j;
        }
        if (!fits || j != p)
            continue;
        QList<PlaylistMove> out;
        for (qsizetype i = p; i < n; ++i)
            out.append({target.at(i), int(cur.size()) - 1});
        return out;
    }
    return std::nullopt;
}

} // namespace

void PlaylistSavePlan::apply(QStringList &list, const PlaylistMove &move)
{
    const qsizetype from = list.indexOf(move.entryId);
    if (from < 0)
        return;
    const QString id = list.takeAt(from);
    list.insert(std::clamp<qsizetype>(move.index, 0, list.size()), id);
}

std::optional<QList<PlaylistMove>> PlaylistSavePlan::movesBetween(const QStringList &current, const QStringList &target)
{
    if (current == target)
        return QList<PlaylistMove>{};
    if (current.size() != target.size())
        return std::nullopt;
    const QHash<QString, int> counts = countsOf(current);
    if (counts != countsOf(target))
        return std::nullopt;
    std::optional<QList<PlaylistMove>> best;
    for (auto plan : {fromTheTop(current, target), toTheBottom(current, target, counts)}) {
        if (!plan)
            continue;
        QStringList check = current;
        for (const PlaylistMove &m : *plan)
            apply(check, m);
        if (check != target)
            continue;
        if (!best || plan->size() < best->size())
            best = std::move(plan);
    }
    return best;
}

PlaylistSavePlan PlaylistSavePlan::make(const QList<PlaylistSaveEntry> &server, const QList<PlaylistSaveEntry> &loaded,
                                        const QList<PlaylistSaveEntry> &edited)
{
    PlaylistSavePlan plan;
    // What the editor never loaded stays after its list, in the server's order.
    QHash<QString, int> loadedLeft = countsOf(idsOf(loaded));
    QList<PlaylistSaveEntry> tail;
    for (const auto &e : server) {
        int &left = loadedLeft[e.entryId];
        if (left > 0)
            --left;
        else
            tail.append(e);
    }
    plan.target = edited + tail;

    const QHash<QString, int> inServer = countsOf(idsOf(server));
    const QHash<QString, int> inTarget = countsOf(idsOf(plan.target));
    QHash<QString, PlaylistSaveEntry> byId;
    for (const auto &e : server)
        byId.insert(e.entryId, e);
    for (const auto &e : plan.target)
        byId.insert(e.entryId, e); // the editor's title where it has one

    QSet<QString> removed, readded;
    QSet<QString> seen;
    for (const auto &e : server) {
        if (seen.contains(e.entryId))
            continue;
        seen.insert(e.entryId);
        const int want = inTarget.value(e.entryId);
        const int have = inServer.value(e.entryId);
        if (want >= have)
            continue;
        // A removal takes every copy; a single copy to keep comes back by adding the song again.
        if (want > 1 || (want == 1 && have > 1 && e.itemId.isEmpty())) {
            plan.cannotHold = byId.value(e.entryId).title;
            return plan;
        }
        plan.removals.append(e.entryId);
        removed.insert(e.entryId);
        if (want == 1)
            readded.insert(e.entryId);
    }
    for (const auto &e : plan.target) {
        const int have = inServer.value(e.entryId);
        const int want = inTarget.value(e.entryId);
        if (have == 0 && !readded.contains(e.entryId)) {
            if (want > 1 || e.itemId.isEmpty()) {
                plan.cannotHold = e.title;
                return plan;
            }
            readded.insert(e.entryId); // gone from the server meanwhile: the editor still lists it
        } else if (have > 0 && want > have) {
            plan.cannotHold = e.title; // a server never makes a second copy of a song
            return plan;
        }
    }

    for (const auto &e : server) {
        if (!removed.contains(e.entryId))
            plan.afterEdits.append(e);
    }
    // Added in the target's order, so the fewest moves follow.
    for (const auto &e : plan.target) {
        if (readded.contains(e.entryId)) {
            plan.additions.append(e.itemId);
            plan.afterEdits.append(e);
        }
    }

    const auto moves = PlaylistSavePlan::movesBetween(idsOf(plan.afterEdits), idsOf(plan.target));
    if (!moves) {
        // Only an entry that stands twice cannot be moved.
        for (const auto &e : plan.target) {
            if (inTarget.value(e.entryId) > 1) {
                plan.cannotHold = e.title;
                break;
            }
        }
        if (!plan.cannotHold)
            plan.cannotHold = QString();
        return plan;
    }
    plan.moves = *moves;
    return plan;
}

} // namespace lirra
