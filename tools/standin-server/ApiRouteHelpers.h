#pragma once

// What the stand-in's API route files share: reading a request, the signed-in check, and the
// library query handlers that the route table in ApiRoutes.cpp names.

#include "ItemJson.h"
#include "StandinServer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <functional>
#include <optional>

namespace lirra::standin::api_routes {

using Row = ItemRow;

inline QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// --- request helpers ---

// Query items are matched case-insensitively, as the server's model binding does.
inline std::optional<QString> queryValue(const RecordedRequest &r, const char *name)
{
    const QLatin1String want(name);
    for (const auto &item : r.queryItems()) {
        if (item.first.compare(want, Qt::CaseInsensitive) == 0)
            return item.second;
    }
    return std::nullopt;
}

inline QStringList queryList(const RecordedRequest &r, const char *name, QChar separator = QLatin1Char(','))
{
    const auto v = queryValue(r, name);
    if (!v)
        return {};
    QStringList out = v->split(separator, Qt::SkipEmptyParts);
    for (auto &x : out)
        x = x.trimmed();
    return out;
}

inline std::optional<bool> queryBool(const RecordedRequest &r, const char *name)
{
    const auto v = queryValue(r, name);
    if (!v)
        return std::nullopt;
    if (v->compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (v->compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

inline int queryInt(const RecordedRequest &r, const char *name, int fallback)
{
    const auto v = queryValue(r, name);
    bool ok = false;
    const int n = v ? v->toInt(&ok) : 0;
    return ok ? n : fallback;
}

inline Response badRequest(const QByteArray &text)
{
    return Response::text(text, 400);
}

inline std::optional<QJsonObject> jsonBody(const RecordedRequest &r)
{
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(r.body, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

using UserHandler = std::function<void(const ExchangePtr &, const QString &userId)>;

// Calls that need a signed-in user answer 401 with an empty body without a valid token.
inline Handler signedIn(StandinServer &server, UserHandler handler)
{
    return [&server, handler = std::move(handler)](const ExchangePtr &ex) {
        const auto userId = server.authenticatedUserId(ex->request());
        if (!userId) {
            ex->send(Response::empty(401));
            return;
        }
        handler(ex, *userId);
    };
}

inline QString pathPart(const ExchangePtr &ex, const QString &pattern, const char *name)
{
    const auto values = StandinServer::matchPattern(pattern, ex->request().path);
    return values ? values->value(QLatin1String(name)) : QString();
}

// Playlists are seen by their owner, or by everyone when open to all.
inline bool visibleTo(const StandinItem &item, const QString &userId)
{
    return item.kind != ItemKind::Playlist || item.openAccess || item.ownerUserId == userId;
}

// --- library queries (LibraryQueryRoutes.cpp) ---

// One page of `rows` as the request asks for it ("StartIndex", "Limit", "Fields").
Response pageOf(const StandinServer &server, const std::vector<Row> &rows, const RecordedRequest &r, const QString &userId);
void handleItems(StandinServer &server, const ExchangePtr &ex, const QString &userId);
void handleArtists(StandinServer &server, const ExchangePtr &ex, const QString &userId, bool albumArtistsOnly);
void handleGenres(StandinServer &server, const ExchangePtr &ex, const QString &userId);
void handleItem(StandinServer &server, const ExchangePtr &ex, const QString &userId, const QString &itemId);
void handleInstantMix(StandinServer &server, const ExchangePtr &ex, const QString &userId, const QString &itemId);
void handleLyrics(StandinServer &server, const ExchangePtr &ex, const QString &trackId);

} // namespace lirra::standin::api_routes
