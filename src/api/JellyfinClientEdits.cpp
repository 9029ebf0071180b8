// Playlist editing, favourites and playback reports: the client's write calls.

#include "JellyfinClient.h"

#include "JellyfinClientPrivate.h"

#include <QCoreApplication>

namespace lirra {

using namespace client_detail;

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("JellyfinClient", text);
}

// A write the server refused is an error: the views undo what they already showed.
QCoro::Task<void> write(std::shared_ptr<const JellyfinClient::Shared> d, QByteArray method, QString path,
                        QueryItems query, std::optional<QByteArray> body, QString action)
{
    const HTTPAnswer answer = co_await d->http->send(method, path, std::move(query), std::move(body));
    if (!answer.isSuccess())
        throw HTTPStatusError(answer.status, action, answer.body);
}

QString playlistPath(const QString &playlistId)
{
    return QLatin1String("/Playlists/") + seg(playlistId);
}

// Encoded before anything is sent: a record the codec refuses (a non-finite number) fails the
// task and no request goes out.
template <typename Info>
QCoro::Task<void> report(std::shared_ptr<const JellyfinClient::Shared> d, QString path, Info info)
{
    QByteArray body = json::encode(info);
    const HTTPAnswer answer = co_await d->http->send("POST", path, {}, std::move(body));
    // A refused report is not worth failing playback for; it is lost, and said so.
    if (!answer.isSuccess())
        qCWarning(lcJellyfinClient).noquote() << "Playback report" << path << "answered with status" << answer.status;
}

} // namespace

QCoro::Task<void> JellyfinClient::createPlaylist(QString name, bool isPublic, QStringList itemIds) const
{
    CreatePlaylistDto dto;
    dto.Name = name;
    dto.Ids = itemIds;
    dto.UserId = d->user.Id;
    dto.MediaType = QStringLiteral("Audio");
    dto.IsPublic = isPublic;
    const auto d = this->d;
    QByteArray body = json::encode(dto);
    QString path = QStringLiteral("/Playlists");
    co_await write(d, "POST", std::move(path), QueryItems{}, std::move(body), tr("The playlist could not be created."));
}

QCoro::Task<void> JellyfinClient::addToPlaylist(QString playlistId, QStringList itemIds) const
{
    return write(d, "POST", playlistPath(playlistId) + QLatin1String("/Items"),
                 {
                     {QStringLiteral("ids"), itemIds.join(QLatin1Char(','))},
                     {QStringLiteral("userId"), d->user.Id},
                 },
                 std::nullopt, tr("The songs could not be added to the playlist."));
}

QCoro::Task<PlaylistDto> JellyfinClient::getPlaylist(QString playlistId) const
{
    const auto d = this->d;
    const HTTPAnswer answer = co_await d->http->send("GET", playlistPath(playlistId));
    co_return co_await decodeAnswerOffThread<PlaylistDto>(answer);
}

QCoro::Task<void> JellyfinClient::updatePlaylist(QString playlistId, QString name, bool isPublic) const
{
    const auto d = this->d;
    QByteArray body = json::encode(UpdatePlaylistDto{name, isPublic});
    co_await write(d, "POST", playlistPath(playlistId), QueryItems{}, std::move(body), tr("The playlist could not be saved."));
}

QCoro::Task<void> JellyfinClient::movePlaylistItem(QString playlistId, QString entryId, int newIndex) const
{
    const auto d = this->d;
    const QString action = tr("The playlist entry could not be moved.");
    co_await write(d, "POST",
                   playlistPath(playlistId) + QLatin1String("/Items/") + seg(entryId) + QLatin1String("/Move/") +
                       QString::number(newIndex),
                   {}, std::nullopt, action);
}

QCoro::Task<void> JellyfinClient::removeFromPlaylist(QString playlistId, QString entryIds) const
{
    const auto d = this->d;
    const QString action = tr("The songs could not be removed from the playlist.");
    QueryItems query{{QStringLiteral("entryIds"), entryIds}};
    co_await write(d, "DELETE", playlistPath(playlistId) + QLatin1String("/Items"), std::move(query), std::nullopt,
                   action);
}

QCoro::Task<void> JellyfinClient::deleteItem(QString itemId) const
{
    return write(d, "DELETE", QLatin1String("/Items/") + seg(itemId), {}, std::nullopt,
                 tr("The item could not be deleted."));
}

QCoro::Task<void> JellyfinClient::markFavorite(QString itemId) const
{
    return write(d, "POST", QLatin1String("/UserFavoriteItems/") + seg(itemId), {}, std::nullopt,
                 tr("The favourite could not be saved."));
}

QCoro::Task<void> JellyfinClient::unmarkFavorite(QString itemId) const
{
    return write(d, "DELETE", QLatin1String("/UserFavoriteItems/") + seg(itemId), {}, std::nullopt,
                 tr("The favourite could not be removed."));
}

// ---- playback reports ------------------------------------------------------------------------

QCoro::Task<void> JellyfinClient::reportPlaybackStart(PlaybackStartInfo info) const
{
    return report(d, QStringLiteral("/Sessions/Playing"), std::move(info));
}

QCoro::Task<void> JellyfinClient::reportPlaybackProgress(PlaybackProgressInfo info) const
{
    return report(d, QStringLiteral("/Sessions/Playing/Progress"), std::move(info));
}

QCoro::Task<void> JellyfinClient::reportPlaybackStopped(PlaybackStopInfo info) const
{
    return report(d, QStringLiteral("/Sessions/Playing/Stopped"), std::move(info));
}

} // namespace lirra
