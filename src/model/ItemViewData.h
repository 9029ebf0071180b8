#pragma once

// What a library tile shows and does. The tile asks the value for its texts, which actions to
// offer and its artwork, and hands every playback and download action to it. Called on the main
// thread; the actions return at once and start their own work.

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace lirra {

class JellyfinClient;
class UserContext; // the signed-in session: client, engine and download store

class ItemViewData
{
public:
    virtual ~ItemViewData() = default;

    virtual QString id() const = 0;
    virtual QString title() const = 0;
    virtual QString subtitle() const = 0;

    virtual bool canShuffle() const = 0;
    virtual bool canDownload() const = 0;
    virtual bool canRemoveDownload() const = 0;
    virtual bool canAddToPlaylist() const = 0;

    // The artwork at this size in pixels (the tile asks for 400), or none.
    virtual std::optional<QUrl> imageURL(const JellyfinClient &client, int size) const = 0;

    virtual void play(UserContext &userCtx) const = 0;
    virtual void shuffle(UserContext &userCtx) const = 0;
    virtual void playNext(UserContext &userCtx) const = 0;
    virtual void playLater(UserContext &userCtx) const = 0;
    virtual void download(UserContext &userCtx) const = 0;
    virtual void removeDownload(UserContext &userCtx) const = 0;
    // Told after the server accepted a favourite mark of the item.
    virtual void didFavorite(UserContext &userCtx) const = 0;

    // The ids of the item's tracks, for the add-to-playlist sheet; may throw.
    virtual QCoro::Task<QStringList> getTrackIds(UserContext &userCtx) const = 0;

protected:
    ItemViewData() = default;
    ItemViewData(const ItemViewData &) = default;
    ItemViewData &operator=(const ItemViewData &) = default;
};

} // namespace lirra
