#include "PlaylistMetadata.h"

#include "ItemImages.h"
#include "ModelText.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcPlaylistMetadata, "lirra.model.PlaylistMetadata")

namespace lirra {

namespace {
PlaylistTileActions &tileActions()
{
    static PlaylistTileActions actions;
    return actions;
}

void run(const PlaylistTileActions::Action &action, UserContext &userCtx, const PlaylistMetadata &playlist)
{
    if (action)
        action(userCtx, playlist);
    else
        qCWarning(lcPlaylistMetadata) << "playlist tile action before the session installed its actions";
}
} // namespace

void setPlaylistTileActions(PlaylistTileActions actions)
{
    tileActions() = std::move(actions);
}

std::optional<QUrl> PlaylistMetadata::artworkURL(const JellyfinClient &client, int size) const
{
    return artworkURL(serverURLOf(client), size);
}

std::optional<QUrl> PlaylistMetadata::artworkURL(const QUrl &serverURL, int size) const
{
    return primaryImageURL(serverURL, raw, size);
}

std::optional<QString> PlaylistMetadata::primaryImageTag() const
{
    if (!raw.ImageTags)
        return std::nullopt;
    const auto it = raw.ImageTags->constFind(QStringLiteral("Primary"));
    if (it == raw.ImageTags->constEnd())
        return std::nullopt;
    return *it;
}

QString PlaylistMetadata::title() const
{
    return raw.Name.value_or(unknownLabel());
}

void PlaylistMetadata::play(UserContext &userCtx) const
{
    run(tileActions().play, userCtx, *this);
}

void PlaylistMetadata::shuffle(UserContext &userCtx) const
{
    run(tileActions().shuffle, userCtx, *this);
}

void PlaylistMetadata::playNext(UserContext &userCtx) const
{
    run(tileActions().playNext, userCtx, *this);
}

void PlaylistMetadata::playLater(UserContext &userCtx) const
{
    run(tileActions().playLater, userCtx, *this);
}

void PlaylistMetadata::download(UserContext &userCtx) const
{
    run(tileActions().download, userCtx, *this);
}

QCoro::Task<QStringList> PlaylistMetadata::getTrackIds(UserContext &) const
{
    co_return QStringList();
}

} // namespace lirra
