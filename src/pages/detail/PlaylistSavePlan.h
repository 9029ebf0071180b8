#pragma once

// How a save brings the server's playlist to the editor's list, using only requests whose
// outcome every server agrees on. A Jellyfin 10.10 server places a moved entry by its own rule
// (nothing reaches index 0; moving down lands one place further) and answers success whatever
// it did; its entry ids name the song, so a removal takes every copy of it. The requests that
// come out the same on it and on a server that moves entries exactly:
//   - a move up to a place other than the first (index < the entry's place, index >= 1);
//   - a move to the bottom (index = the last place).
// The first place is reached by moving the entry to the second place and the first one to the
// bottom; one copy of a song listed twice is removed by removing both and adding the song again.
// A move of an id that stands more than once takes its first copy; where the list needs another
// copy moved (or one of three copies removed), the plan says so and nothing is sent.
//
// Pure values, so the planning is tested apart from the server.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace lirra {

struct PlaylistSaveEntry {
    QString entryId;
    QString itemId;
    QString title; // for the messages

    friend bool operator==(const PlaylistSaveEntry &a, const PlaylistSaveEntry &b)
    {
        return a.entryId == b.entryId && a.itemId == b.itemId;
    }
};

struct PlaylistMove {
    QString entryId;
    int index = 0;

    friend bool operator==(const PlaylistMove &, const PlaylistMove &) = default;
};

struct PlaylistSavePlan {
    // Entry ids, one removal each, then the item ids added in one request (appended in this
    // order), then the moves (planned on the list those leave; see moves()).
    QStringList removals;
    QStringList additions;
    // The server's list once the removals and additions are done (each added entry under the
    // entry id the target gives it), and the list it must end as.
    QList<PlaylistSaveEntry> afterEdits;
    QList<PlaylistSaveEntry> target;
    QList<PlaylistMove> moves;
    // Set when the server cannot hold the target: the title of a song whose copies it cannot tell
    // apart. Nothing is to be sent then.
    std::optional<QString> cannotHold;

    // `server`: the playlist as the server holds it now, in full. `loaded`: the entries the editor
    // loaded (the server's first ones then), `edited`: the editor's list now. The entries the
    // editor never loaded stay after the edited ones, in the server's order.
    static PlaylistSavePlan make(const QList<PlaylistSaveEntry> &server, const QList<PlaylistSaveEntry> &loaded,
                                 const QList<PlaylistSaveEntry> &edited);

    // Moves that turn `current` into `target` (the same entries, by entry id, in another order);
    // none when no plan found does it. The shorter of two ways: setting each place from the top,
    // or sending a tail of the target to the bottom in order.
    static std::optional<QList<PlaylistMove>> movesBetween(const QStringList &current, const QStringList &target);
    // What a move does on both kinds of server, for the two forms planned (a move up to index >= 1,
    // a move to the last place); other moves are not planned and are applied as an exact move.
    static void apply(QStringList &list, const PlaylistMove &move);
};

} // namespace lirra
