#pragma once

// The favourite flags of one session, by item id, shared by every row and tile that shows the
// item: a flip made on one of them shows on all. Until the user flips an item, it shows the
// flag the page loaded with it (the seed).
//
// Flips are serialised per item: the heart changes at once, one request at a time goes to the
// server, and when it ends the latest wish is sent if it differs from what the server now
// holds, so the server ends where the heart shows. A request that fails puts the heart back to
// the server's last known value, drops the wishes made meanwhile and tells the user; after a
// failed mark nothing that follows a mark (auto-download) runs.
//
// One per UserContext, created on first use as the context's child; requests use the context's
// client and stop touching anything once the context is gone.

#include <QHash>
#include <QObject>
#include <QString>

#include <QCoroTask>
#include <functional>
#include <optional>

namespace lirra {

class UserContext;

class FavoritesState : public QObject
{
    Q_OBJECT
public:
    // Runs after the server accepted a mark, when the item is still meant to be a favourite.
    using MarkedHook = std::function<void()>;

    static FavoritesState *of(UserContext *userCtx);

    // What the item shows: the session's value once the item was flipped, else `seed`.
    bool isFavorite(const QString &itemId, bool seed) const;
    std::optional<bool> known(const QString &itemId) const;
    // Whether a request for the item is running.
    bool isSending(const QString &itemId) const;

    // The item should show `wanted`; `seed` is what it showed before its first flip here;
    // `title` names it in a failure notice.
    void set(const QString &itemId, bool wanted, bool seed, const QString &title, MarkedHook onMarked = {});
    // set() with the opposite of what the item shows.
    void toggle(const QString &itemId, bool seed, const QString &title, MarkedHook onMarked = {});

    // The items flipped here, with what the server will hold once the requests under way end.
    QHash<QString, bool> flipped() const;
    // Starts items not known here yet from those values (what an earlier session of the same
    // account flipped: the play queue it leaves behind was loaded before the flips).
    void adopt(const QHash<QString, bool> &flags);

Q_SIGNALS:
    void favoriteChanged(const QString &itemId, bool isFavorite);
    // A request failed and the item shows the server's value again.
    void failed(const QString &itemId, const QString &message);

private:
    explicit FavoritesState(UserContext *parent);

    struct Slot {
        bool shown = false;
        bool confirmed = false; // what the server holds, as far as we know
        bool sending = false;
        QString title;
        MarkedHook onMarked;
    };
    static QCoro::Task<void> send(QPointer<FavoritesState> self, QString itemId);

    UserContext *m_userCtx;
    QHash<QString, Slot> m_slots;
};

} // namespace lirra
