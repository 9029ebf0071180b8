#include "FavoritesState.h"

#include "ActionNotices.h"

#include "session/UserContext.h"

#include <QPointer>

namespace lirra {

FavoritesState::FavoritesState(UserContext *parent)
    : QObject(parent), m_userCtx(parent)
{
}

FavoritesState *FavoritesState::of(UserContext *userCtx)
{
    if (!userCtx)
        return nullptr;
    if (auto *existing = userCtx->findChild<FavoritesState *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new FavoritesState(userCtx);
}

bool FavoritesState::isFavorite(const QString &itemId, bool seed) const
{
    return known(itemId).value_or(seed);
}

std::optional<bool> FavoritesState::known(const QString &itemId) const
{
    const auto it = m_slots.constFind(itemId);
    if (it == m_slots.constEnd())
        return std::nullopt;
    return it->shown;
}

bool FavoritesState::isSending(const QString &itemId) const
{
    const auto it = m_slots.constFind(itemId);
    return it != m_slots.constEnd() && it->sending;
}

QHash<QString, bool> FavoritesState::flipped() const
{
    QHash<QString, bool> out;
    for (auto it = m_slots.cbegin(); it != m_slots.cend(); ++it)
        out.insert(it.key(), it->shown);
    return out;
}

void FavoritesState::adopt(const QHash<QString, bool> &flags)
{
    for (auto it = flags.cbegin(); it != flags.cend(); ++it) {
        if (it.key().isEmpty() || m_slots.contains(it.key()))
            continue;
        m_slots.insert(it.key(), Slot{it.value(), it.value(), false, {}, {}});
        Q_EMIT favoriteChanged(it.key(), it.value());
    }
}

void FavoritesState::toggle(const QString &itemId, bool seed, const QString &title, MarkedHook onMarked)
{
    set(itemId, !isFavorite(itemId, seed), seed, title, std::move(onMarked));
}

void FavoritesState::set(const QString &itemId, bool wanted, bool seed, const QString &title, MarkedHook onMarked)
{
    if (itemId.isEmpty())
        return;
    auto it = m_slots.find(itemId);
    if (it == m_slots.end())
        it = m_slots.insert(itemId, Slot{seed, seed, false, {}, {}});
    it->title = title;
    it->onMarked = std::move(onMarked);
    const bool changed = it->shown != wanted;
    it->shown = wanted;
    const bool start = !it->sending && it->shown != it->confirmed;
    if (start)
        it->sending = true;
    if (changed)
        Q_EMIT favoriteChanged(itemId, wanted);
    if (start)
        send(QPointer<FavoritesState>(this), itemId);
}

QCoro::Task<void> FavoritesState::send(QPointer<FavoritesState> self, QString itemId)
{
    while (self && self->m_slots.contains(itemId)) {
        Slot &slot = self->m_slots[itemId];
        if (slot.shown == slot.confirmed) {
            slot.sending = false;
            co_return;
        }
        const bool target = slot.shown;
        const JellyfinClient client = self->m_userCtx->client();
        std::exception_ptr error;
        try {
            if (target)
                co_await client.markFavorite(itemId);
            else
                co_await client.unmarkFavorite(itemId);
        } catch (...) {
            error = std::current_exception();
        }
        if (!self)
            co_return;
        Slot &after = self->m_slots[itemId];
        if (error) {
            after.sending = false;
            // Flipped back meanwhile: the heart already shows what the server holds.
            if (after.shown == after.confirmed)
                co_return;
            after.shown = after.confirmed;
            const QString what = target ? tr("“%1” could not be marked as a favourite").arg(after.title)
                                        : tr("“%1” could not be removed from the favourites").arg(after.title);
            const QString message = QStringLiteral("%1: %2").arg(what, ActionNotices::errorText(error));
            Q_EMIT self->favoriteChanged(itemId, after.shown);
            Q_EMIT self->failed(itemId, message);
            if (ActionNotices *notices = ActionNotices::of(self->m_userCtx))
                notices->post(message);
            co_return;
        }
        after.confirmed = target;
        if (target && after.shown && after.onMarked) {
            const MarkedHook hook = after.onMarked; // may flip the item again
            hook();
        }
    }
}

} // namespace lirra
