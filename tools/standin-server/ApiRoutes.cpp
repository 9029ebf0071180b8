// The stand-in server's API routes: system information, sign-in and Quick Connect, playlist
// editing, favourites, item images and playback reports, and the one route table at the bottom
// (the library queries are in LibraryQueryRoutes.cpp).

#include "ApiRouteHelpers.h"

#include <QBuffer>
#include <QDateTime>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <algorithm>
#include <array>
#include <functional>

namespace lirra::standin {

namespace {

using namespace api_routes;

// --- images ---

QByteArray renderImage(const QString &key, int width, int height, bool png)
{
    // One colour per item, so artwork of different items differs visibly.
    const size_t h = qHash(key);
    const QColor base = QColor::fromHsv(int(h % 360), 140 + int((h >> 9) % 80), 150 + int((h >> 17) % 80));
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, base.lighter(130));
    gradient.setColorAt(1, base.darker(160));
    painter.fillRect(image.rect(), gradient);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 70));
    const int d = std::min(width, height) / 2;
    painter.drawEllipse(QPoint(width / 2, height / 2), d / 2, d / 2);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (png || !image.save(&buffer, "JPEG", 85)) {
        bytes.clear();
        buffer.seek(0);
        image.save(&buffer, "PNG");
    }
    return bytes;
}

void handleImage(StandinServer &server, const ExchangePtr &ex, bool userImage)
{
    const RecordedRequest &r = ex->request();
    const QStringList parts = r.path.split(QLatin1Char('/'), Qt::SkipEmptyParts); // Items|Users, id, Images, type[, index]
    const QString id = parts.value(1);
    const QString type = parts.value(3);
    const StandinLibrary &lib = server.library();
    bool exists = false;
    if (userImage) {
        const StandinUser *u = lib.user(id);
        exists = u && u->hasImage && type.compare(QLatin1String("Primary"), Qt::CaseInsensitive) == 0;
    } else if (const StandinItem *i = lib.item(id)) {
        if (type.compare(QLatin1String("Primary"), Qt::CaseInsensitive) == 0)
            exists = i->hasPrimaryImage && !(i->kind == ItemKind::Playlist && i->entries.isEmpty());
        else if (type.compare(QLatin1String("Backdrop"), Qt::CaseInsensitive) == 0)
            exists = i->hasBackdrop;
    }
    if (!exists) {
        ex->send(Response::empty(404));
        return;
    }
    const bool backdrop = type.compare(QLatin1String("Backdrop"), Qt::CaseInsensitive) == 0;
    int width = queryInt(r, "fillWidth", queryInt(r, "maxWidth", queryInt(r, "width", 0)));
    int height = queryInt(r, "fillHeight", queryInt(r, "maxHeight", queryInt(r, "height", 0)));
    if (width <= 0 && height <= 0) {
        width = backdrop ? 640 : 300;
        height = backdrop ? 360 : 300;
    } else if (width <= 0) {
        width = height;
    } else if (height <= 0) {
        height = width;
    }
    width = std::clamp(width, 1, 1600);
    height = std::clamp(height, 1, 1600);
    const bool png = queryValue(r, "format").value_or(QString()).compare(QLatin1String("png"), Qt::CaseInsensitive) == 0;
    static QHash<QString, QByteArray> cache;
    const QString cacheKey = QStringLiteral("%1/%2/%3x%4/%5").arg(id, type).arg(width).arg(height).arg(png);
    auto it = cache.constFind(cacheKey);
    if (it == cache.constEnd()) {
        if (cache.size() > 512)
            cache.clear();
        it = cache.insert(cacheKey, renderImage(id + type, width, height, png));
    }
    Response response;
    response.status = 200;
    response.contentType = it->startsWith("\x89PNG") ? "image/png" : "image/jpeg";
    response.body = *it;
    response.headers = {{"Cache-Control", "public"},
                        {"ETag", '"' + imageTag(id, type).toLatin1() + '"'},
                        {"Last-Modified", "Mon, 01 Jan 2024 09:00:00 GMT"}};
    ex->send(response);
}

// --- sign-in ---

QJsonObject authenticationResult(StandinServer &server, const StandinUser &user, const RecordedRequest &r)
{
    auto auth = StandinServer::parseAuthorization(r.header("Authorization"));
    if (auth.isEmpty())
        auth = StandinServer::parseAuthorization(r.header("X-Emby-Authorization"));
    const QString token = server.issueToken(user.id);
    const QString now = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz0000Z"));
    const StandinLibrary &lib = server.library();
    return QJsonObject{
        {s("User"), userJson(lib, user)},
        {s("SessionInfo"), QJsonObject{
            {s("PlayState"), QJsonObject{{s("CanSeek"), false}, {s("IsPaused"), false}, {s("IsMuted"), false}, {s("RepeatMode"), s("RepeatNone")}, {s("PlaybackOrder"), s("Default")}}},
            {s("AdditionalUsers"), QJsonArray()},
            {s("Capabilities"), QJsonObject{{s("PlayableMediaTypes"), QJsonArray()}, {s("SupportedCommands"), QJsonArray()}, {s("SupportsMediaControl"), false}, {s("SupportsPersistentIdentifier"), true}}},
            {s("RemoteEndPoint"), s("127.0.0.1")},
            {s("PlayableMediaTypes"), QJsonArray()},
            {s("Id"), StandinLibrary::deriveId(QStringLiteral("session:") + token)},
            {s("UserId"), user.id},
            {s("UserName"), user.name},
            {s("Client"), auth.value(s("Client"))},
            {s("LastActivityDate"), now},
            {s("LastPlaybackCheckIn"), s("0001-01-01T00:00:00.0000000Z")},
            {s("DeviceName"), auth.value(s("Device"))},
            {s("DeviceId"), auth.value(s("DeviceId"))},
            {s("ApplicationVersion"), auth.value(s("Version"))},
            {s("IsActive"), true},
            {s("SupportsMediaControl"), false},
            {s("SupportsRemoteControl"), false},
            {s("NowPlayingQueue"), QJsonArray()},
            {s("NowPlayingQueueFullItems"), QJsonArray()},
            {s("HasCustomDeviceName"), false},
            {s("ServerId"), lib.serverId()},
            {s("SupportedCommands"), QJsonArray()},
        }},
        {s("AccessToken"), token},
        {s("ServerId"), lib.serverId()},
    };
}

void handleAuthenticateByName(StandinServer &server, const ExchangePtr &ex)
{
    const auto body = jsonBody(ex->request());
    // Jellyfin refuses a sign-in without a user name as a bad request, not as a wrong password.
    if (!body || !body->value(s("Username")).isString() || body->value(s("Username")).toString().isEmpty()) {
        ex->send(badRequest("Error processing request."));
        return;
    }
    const StandinUser *user = server.library().userByName(body->value(s("Username")).toString());
    if (user && user->disabled) {
        ex->send(Response::text("The user account is disabled. Please consult with your administrator.", 403));
        return;
    }
    if (!user || body->value(s("Pw")).toString() != user->password) {
        ex->send(Response::text("Error processing request.", 401));
        return;
    }
    ex->send(Response::json(authenticationResult(server, *user, ex->request())));
}

QJsonObject quickConnectJson(const QuickConnectRequest &q)
{
    return QJsonObject{
        {s("Authenticated"), !q.approvedUserId.isEmpty()},
        {s("Secret"), q.secret},
        {s("Code"), q.code},
        {s("DeviceId"), q.deviceId},
        {s("DeviceName"), q.deviceName},
        {s("AppName"), q.appName},
        {s("AppVersion"), q.appVersion},
        {s("DateAdded"), q.dateAdded},
    };
}

const Response kQuickConnectDisabled = Response::text("Quick connect is disabled", 401);

void handleQuickConnectInitiate(StandinServer &server, const ExchangePtr &ex)
{
    StandinLibrary &lib = server.library();
    if (!lib.quickConnectEnabled()) {
        ex->send(kQuickConnectDisabled);
        return;
    }
    auto auth = StandinServer::parseAuthorization(ex->request().header("Authorization"));
    if (auth.isEmpty())
        auth = StandinServer::parseAuthorization(ex->request().header("X-Emby-Authorization"));
    const QuickConnectRequest q = lib.initiateQuickConnect(auth.value(s("DeviceId")), auth.value(s("Device")),
                                                           auth.value(s("Client")), auth.value(s("Version")));
    Q_EMIT server.quickConnectInitiated(q.code);
    ex->send(Response::json(quickConnectJson(q)));
}

void handleQuickConnectState(StandinServer &server, const ExchangePtr &ex)
{
    const StandinLibrary &lib = server.library();
    if (!lib.quickConnectEnabled()) {
        ex->send(kQuickConnectDisabled);
        return;
    }
    const QuickConnectRequest *q = lib.quickConnectBySecret(queryValue(ex->request(), "secret").value_or(QString()));
    if (!q) {
        ex->send(Response::json(QJsonValue(s("Unknown secret")), 404));
        return;
    }
    ex->send(Response::json(quickConnectJson(*q)));
}

void handleAuthenticateWithQuickConnect(StandinServer &server, const ExchangePtr &ex)
{
    StandinLibrary &lib = server.library();
    if (!lib.quickConnectEnabled()) {
        ex->send(kQuickConnectDisabled);
        return;
    }
    const auto body = jsonBody(ex->request());
    if (!body || !body->value(s("Secret")).isString()) {
        ex->send(badRequest("Error processing request."));
        return;
    }
    const QString secret = body->value(s("Secret")).toString();
    const QuickConnectRequest *q = lib.quickConnectBySecret(secret);
    if (!q) {
        ex->send(Response::json(QJsonValue(s("Unknown secret")), 404));
        return;
    }
    const StandinUser *user = lib.user(q->approvedUserId);
    if (!user) {
        ex->send(Response::text("Quick connect result not authorized", 401));
        return;
    }
    if (user->disabled) {
        ex->send(Response::text("The user account is disabled. Please consult with your administrator.", 403));
        return;
    }
    const StandinUser copy = *user;
    lib.forgetQuickConnect(secret); // a secret signs in once
    ex->send(Response::json(authenticationResult(server, copy, ex->request())));
}

// --- playlists and favourites ---

// The playlist of the path, when the user may change it; otherwise answers and returns null.
StandinItem *editablePlaylist(StandinServer &server, const ExchangePtr &ex, const QString &userId, const QString &id)
{
    StandinItem *p = server.library().mutableItem(id);
    if (!p || p->kind != ItemKind::Playlist || !visibleTo(*p, userId)) {
        ex->send(Response::empty(404));
        return nullptr;
    }
    if (p->ownerUserId != userId) {
        ex->send(Response::text("User does not have permission to edit this playlist.", 403));
        return nullptr;
    }
    return p;
}

void handleCreatePlaylist(StandinServer &server, const ExchangePtr &ex, const QString &userId)
{
    const RecordedRequest &r = ex->request();
    QJsonObject body;
    if (!r.body.isEmpty()) {
        const auto parsed = jsonBody(r);
        if (!parsed) {
            ex->send(badRequest("Error processing request."));
            return;
        }
        body = *parsed;
    }
    // Older clients send the fields as query items.
    const QString name = body.contains(s("Name")) ? body.value(s("Name")).toString() : queryValue(r, "Name").value_or(QString());
    QStringList ids;
    if (body.value(s("Ids")).isArray()) {
        for (const auto &v : body.value(s("Ids")).toArray())
            ids.append(v.toString());
    } else {
        ids = queryList(r, "Ids");
    }
    if (name.isEmpty()) {
        ex->send(badRequest("Error processing request."));
        return;
    }
    const QString owner = body.value(s("UserId")).toString(queryValue(r, "UserId").value_or(userId));
    if (owner != userId && !server.library().user(userId)->isAdministrator) {
        ex->send(Response::text("User does not have permission to create playlists for another user.", 403));
        return;
    }
    const QString id = server.library().addPlaylist(name, owner, ids, body.value(s("IsPublic")).toBool(false), {},
                                                    StandinLibrary::deriveId(QStringLiteral("playlist:%1:%2:%3").arg(owner, name).arg(QDateTime::currentMSecsSinceEpoch())));
    ex->send(Response::json(QJsonObject{{s("Id"), id}}));
}

void handleAddToPlaylist(StandinServer &server, const ExchangePtr &ex, const QString &userId)
{
    const QString id = pathPart(ex, s("/Playlists/{id}/Items"), "id");
    if (!editablePlaylist(server, ex, userId, id))
        return;
    QStringList ids = queryList(ex->request(), "ids");
    if (server.library().quirks().addSkipsPresent)
        ids = server.library().itemsNotInPlaylist(id, ids);
    server.library().addToPlaylist(id, ids);
    ex->send(Response::empty(204));
}

void handlePlaylistItems(StandinServer &server, const ExchangePtr &ex, const QString &userId)
{
    const StandinLibrary &lib = server.library();
    const QString id = pathPart(ex, s("/Playlists/{id}/Items"), "id");
    const StandinItem *p = lib.item(id);
    if (!p || p->kind != ItemKind::Playlist || !visibleTo(*p, userId)) {
        ex->send(Response::empty(404));
        return;
    }
    std::vector<Row> rows;
    for (const auto &e : p->entries) {
        if (const StandinItem *i = lib.item(e.itemId))
            rows.push_back({i, &e});
    }
    ex->send(pageOf(server, rows, ex->request(), userId));
}

// 10.10 removes every entry of each id and says nothing of the ids it did not find.
void removePlaylistEntries1010(StandinLibrary &lib, const QString &playlistId, const QStringList &entryIds)
{
    QStringList present;
    for (const auto &e : lib.playlistEntries(playlistId)) {
        if (entryIds.contains(e.entryId) && !present.contains(e.entryId))
            present.append(e.entryId);
    }
    if (!present.isEmpty())
        lib.removePlaylistEntries(playlistId, present);
}

void handleRemoveFromPlaylist(StandinServer &server, const ExchangePtr &ex, const QString &userId)
{
    const QString id = pathPart(ex, s("/Playlists/{id}/Items"), "id");
    if (!editablePlaylist(server, ex, userId, id))
        return;
    if (server.library().quirks().move1010) {
        removePlaylistEntries1010(server.library(), id, queryList(ex->request(), "entryIds"));
        ex->send(Response::empty(204));
        return;
    }
    if (!server.library().removePlaylistEntries(id, queryList(ex->request(), "entryIds"))) {
        ex->send(badRequest("No playlist entry with the given id."));
        return;
    }
    ex->send(Response::empty(204));
}

void handleMovePlaylistItem(StandinServer &server, const ExchangePtr &ex, const QString &userId)
{
    const QString pattern = s("/Playlists/{id}/Items/{entry}/Move/{index}");
    const QString id = pathPart(ex, pattern, "id");
    bool ok = false;
    const int index = pathPart(ex, pattern, "index").toInt(&ok);
    if (!ok || index < 0) {
        ex->send(badRequest("Error processing request."));
        return;
    }
    if (!editablePlaylist(server, ex, userId, id))
        return;
    if (server.library().quirks().move1010) {
        const int status = server.library().movePlaylistEntry1010(id, pathPart(ex, pattern, "entry"), index);
        ex->send(status == 500 ? Response::text("Index was out of range.", 500) : Response::empty(status));
        return;
    }
    if (!server.library().movePlaylistEntry(id, pathPart(ex, pattern, "entry"), index)) {
        ex->send(badRequest("No playlist entry with the given id."));
        return;
    }
    ex->send(Response::empty(204));
}

void handleGetPlaylist(StandinServer &server, const ExchangePtr &ex, const QString &userId)
{
    const StandinItem *p = server.library().item(pathPart(ex, s("/Playlists/{id}"), "id"));
    if (!p || p->kind != ItemKind::Playlist || !visibleTo(*p, userId)) {
        ex->send(Response::empty(404));
        return;
    }
    QJsonArray itemIds;
    for (const auto &e : p->entries)
        itemIds.append(e.itemId);
    ex->send(Response::json(QJsonObject{
        {s("OpenAccess"), p->openAccess},
        {s("Shares"), QJsonArray{QJsonObject{{s("UserId"), p->ownerUserId}, {s("CanEdit"), true}}}},
        {s("ItemIds"), itemIds},
    }));
}

void handleUpdatePlaylist(StandinServer &server, const ExchangePtr &ex, const QString &userId)
{
    const QString id = pathPart(ex, s("/Playlists/{id}"), "id");
    StandinItem *p = editablePlaylist(server, ex, userId, id);
    if (!p)
        return;
    const auto body = jsonBody(ex->request());
    if (!body) {
        ex->send(badRequest("Error processing request."));
        return;
    }
    if (body->value(s("Name")).isString() && !body->value(s("Name")).toString().isEmpty()) {
        p->name = body->value(s("Name")).toString();
        p->sortKey = p->name.toLower();
    }
    if (body->value(s("IsPublic")).isBool())
        p->openAccess = body->value(s("IsPublic")).toBool();
    ex->send(Response::empty(204));
}

void handleDeleteItem(StandinServer &server, const ExchangePtr &ex, const QString &userId)
{
    StandinLibrary &lib = server.library();
    const QString id = pathPart(ex, s("/Items/{id}"), "id");
    const StandinItem *i = lib.item(id);
    if (!i || !visibleTo(*i, userId)) {
        ex->send(Response::empty(404));
        return;
    }
    const bool allowed = (i->kind == ItemKind::Playlist && i->ownerUserId == userId)
                         || (i->kind == ItemKind::Collection && lib.user(userId)->isAdministrator);
    if (!allowed && lib.quirks().refusedDeleteIs401) {
        ex->send(Response::rawJson("\"Unauthorized access\"", 401));
        return;
    }
    if (!allowed) {
        ex->send(Response::text("User does not have permission to delete this item.", 403));
        return;
    }
    lib.removeItem(id);
    ex->send(Response::empty(204));
}

void handleFavorite(StandinServer &server, const ExchangePtr &ex, const QString &userId, bool favorite)
{
    StandinLibrary &lib = server.library();
    const QString id = ex->request().path.section(QLatin1Char('/'), -1);
    const StandinItem *i = lib.item(id);
    if (!i || !visibleTo(*i, userId)) {
        ex->send(Response::empty(404));
        return;
    }
    lib.setFavorite(userId, id, favorite);
    ex->send(Response::json(userDataJson(lib, userId, id)));
}

void handlePlaybackReport(StandinServer &server, const ExchangePtr &ex, const QString &userId)
{
    const auto body = jsonBody(ex->request());
    if (!ex->request().body.isEmpty() && !body) {
        ex->send(badRequest("Error processing request."));
        return;
    }
    // As on the server, starting a track counts as playing it.
    if (body && ex->request().path.compare(QLatin1String("/Sessions/Playing"), Qt::CaseInsensitive) == 0) {
        StandinLibrary &lib = server.library();
        const QString itemId = body->value(s("ItemId")).toString();
        if (lib.item(itemId)) {
            const QString now = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz0000Z"));
            lib.setPlayCount(userId, itemId, lib.playCount(userId, itemId) + 1, now);
        }
    }
    ex->send(Response::empty(204));
}

QJsonObject viewsResult(const StandinLibrary &lib, const QString &userId)
{
    QJsonArray items;
    for (const auto &i : lib.items()) {
        if (i.kind == ItemKind::View)
            items.append(itemJson(lib, i, userId));
    }
    return QJsonObject{{s("Items"), items}, {s("TotalRecordCount"), items.size()}, {s("StartIndex"), 0}};
}

} // namespace

void registerApiRoutes(StandinServer &server)
{
    StandinServer *srv = &server;
    auto &S = server;

    // Public: no token needed.
    S.route("GET", s("/System/Info/Public"), [srv](const ExchangePtr &ex) {
        ex->send(Response::json(publicSystemInfoJson(srv->library(), srv->url())));
    });
    S.route("GET", s("/System/Ping"), [](const ExchangePtr &ex) { ex->send(Response::json(QJsonValue(s("Jellyfin Server")))); });
    S.route("POST", s("/Users/AuthenticateByName"), [srv](const ExchangePtr &ex) { handleAuthenticateByName(*srv, ex); });
    S.route("GET", s("/QuickConnect/Enabled"), [srv](const ExchangePtr &ex) {
        ex->send(Response::json(QJsonValue(srv->library().quickConnectEnabled())));
    });
    S.route("POST", s("/QuickConnect/Initiate"), [srv](const ExchangePtr &ex) { handleQuickConnectInitiate(*srv, ex); });
    S.route("GET", s("/QuickConnect/Initiate"), [srv](const ExchangePtr &ex) { handleQuickConnectInitiate(*srv, ex); });
    S.route("GET", s("/QuickConnect/Connect"), [srv](const ExchangePtr &ex) { handleQuickConnectState(*srv, ex); });
    S.route("POST", s("/Users/AuthenticateWithQuickConnect"), [srv](const ExchangePtr &ex) { handleAuthenticateWithQuickConnect(*srv, ex); });
    S.route("GET", s("/Items/{id}/Images/{type}"), [srv](const ExchangePtr &ex) { handleImage(*srv, ex, false); });
    S.route("GET", s("/Items/{id}/Images/{type}/{index}"), [srv](const ExchangePtr &ex) { handleImage(*srv, ex, false); });
    S.route("GET", s("/Users/{id}/Images/{type}"), [srv](const ExchangePtr &ex) { handleImage(*srv, ex, true); });

    // Signed in.
    S.route("GET", s("/System/Info"), signedIn(S, [srv](const ExchangePtr &ex, const QString &) {
        ex->send(Response::json(systemInfoJson(srv->library(), srv->url())));
    }));
    S.route("POST", s("/QuickConnect/Authorize"), signedIn(S, [srv](const ExchangePtr &ex, const QString &userId) {
        const QString target = queryValue(ex->request(), "userId").value_or(userId);
        if (!srv->library().approveQuickConnect(queryValue(ex->request(), "code").value_or(QString()), target)) {
            ex->send(Response::json(QJsonValue(s("Unknown quick connect code")), 404));
            return;
        }
        ex->send(Response::json(QJsonValue(true)));
    }));
    S.route("GET", s("/Users/Me"), signedIn(S, [srv](const ExchangePtr &ex, const QString &userId) {
        ex->send(Response::json(userJson(srv->library(), *srv->library().user(userId))));
    }));
    S.route("GET", s("/Users/{id}"), signedIn(S, [srv](const ExchangePtr &ex, const QString &) {
        const StandinUser *u = srv->library().user(pathPart(ex, s("/Users/{id}"), "id"));
        ex->send(u ? Response::json(userJson(srv->library(), *u)) : Response::empty(404));
    }));
    S.route("GET", s("/UserViews"), signedIn(S, [srv](const ExchangePtr &ex, const QString &userId) {
        ex->send(Response::json(viewsResult(srv->library(), userId)));
    }));
    S.route("GET", s("/Users/{user}/Views"), signedIn(S, [srv](const ExchangePtr &ex, const QString &userId) {
        ex->send(Response::json(viewsResult(srv->library(), userId)));
    }));

    S.route("GET", s("/Items"), signedIn(S, [srv](const ExchangePtr &ex, const QString &userId) { handleItems(*srv, ex, userId); }));
    S.route("GET", s("/Users/{user}/Items"), signedIn(S, [srv](const ExchangePtr &ex, const QString &userId) { handleItems(*srv, ex, userId); }));
    S.route("GET", s("/Items/{id}"), signedIn(S, [srv](const ExchangePtr &ex, const QString &userId) {
        handleItem(*srv, ex, userId, pathPart(ex, s("/Items/{id}"), "id"));
    }));
    S.route("GET", s("/Users/{user}/Items/{id}"), signedIn(S, [srv](const ExchangePtr &ex, const QString &userId) {
        handleItem(*srv, ex, userId, pathPart(ex, s("/Users/{user}/Items/{id}"), "id"));
    }));
    S.route("DELETE", s("/Items/{id}"), signedIn(S, [srv](const ExchangePtr &ex, const QString &userId) { handleDeleteItem(*srv, ex, userId); }));
    S.route("GET", s("/Items/{id}/InstantMix"), signedIn(S, [srv](const ExchangePtr &ex, const QString &userId) {
        handleInstantMix(*srv, ex, userId, pathPart(ex, s("/Items/{id}/InstantMix"), "id"));
    }));
    S.route("GET", s("/Audio/{id}/Lyrics"), signedIn(S, [srv](const ExchangePtr &ex, const QString &) {
        handleLyrics(*srv, ex, pathPart(ex, s("/Audio/{id}/Lyrics"), "id"));
    }));
    S.route("GET", s("/Artists/AlbumArtists"), signedIn(S, [srv](const ExchangePtr &ex, const QString &userId) { handleArtists(*srv, ex, userId, true); }));
    S.route("GET", s("/Artists"), signedIn(S, [srv](const ExchangePtr &ex, const QString &userId) { handleArtists(*srv, ex, userId, false); }));
    S.route("GET", s("/Genres"), signedIn(S, [srv](const ExchangePtr &ex, const QString &userId) { handleGenres(*srv, ex, userId); }));
    S.route("GET", s("/MusicGenres"), signedIn(S, [srv](const ExchangePtr &ex, const QString &userId) { handleGenres(*srv, ex, userId); }));

    S.route("POST", s("/Playlists"), signedIn(S, [srv](const ExchangePtr &ex, const QString &userId) { handleCreatePlaylist(*srv, ex, userId); }));
    S.route("GET", s("/Playlists/{id}"), signedIn(S, [srv](const ExchangePtr &ex, const QString &userId) { handleGetPlaylist(*srv, ex, userId); }));
    S.route("POST", s("/Playlists/{id}"), signedIn(S, [srv](const ExchangePtr &ex, const QString &userId) { handleUpdatePlaylist(*srv, ex, userId); }));
    S.route("GET", s("/Playlists/{id}/Items"), signedIn(S, [srv](const ExchangePtr &ex, const QString &userId) { handlePlaylistItems(*srv, ex, userId); }));
    S.route("POST", s("/Playlists/{id}/Items"), signedIn(S, [srv](const ExchangePtr &ex, const QString &userId) { handleAddToPlaylist(*srv, ex, userId); }));
    S.route("DELETE", s("/Playlists/{id}/Items"), signedIn(S, [srv](const ExchangePtr &ex, const QString &userId) { handleRemoveFromPlaylist(*srv, ex, userId); }));
    S.route("POST", s("/Playlists/{id}/Items/{entry}/Move/{index}"), signedIn(S, [srv](const ExchangePtr &ex, const QString &userId) { handleMovePlaylistItem(*srv, ex, userId); }));

    S.route("POST", s("/UserFavoriteItems/{id}"), signedIn(S, [srv](const ExchangePtr &ex, const QString &userId) { handleFavorite(*srv, ex, userId, true); }));
    S.route("DELETE", s("/UserFavoriteItems/{id}"), signedIn(S, [srv](const ExchangePtr &ex, const QString &userId) { handleFavorite(*srv, ex, userId, false); }));
    S.route("POST", s("/Users/{user}/FavoriteItems/{id}"), signedIn(S, [srv](const ExchangePtr &ex, const QString &userId) { handleFavorite(*srv, ex, userId, true); }));
    S.route("DELETE", s("/Users/{user}/FavoriteItems/{id}"), signedIn(S, [srv](const ExchangePtr &ex, const QString &userId) { handleFavorite(*srv, ex, userId, false); }));

    for (const char *path : {"/Sessions/Playing", "/Sessions/Playing/Progress", "/Sessions/Playing/Stopped", "/Sessions/Playing/Ping"})
        S.route("POST", s(path), signedIn(S, [srv](const ExchangePtr &ex, const QString &userId) { handlePlaybackReport(*srv, ex, userId); }));
}

} // namespace lirra::standin
