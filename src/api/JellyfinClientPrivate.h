#pragma once

// State shared by every copy of one JellyfinClient, and helpers of its operation files.

#include "JellyfinClient.h"

#include "platform/worker/Worker.h"

#include <QLoggingCategory>

#include <exception>

Q_DECLARE_LOGGING_CATEGORY(lcJellyfinClient)

namespace lirra {

struct JellyfinClient::Shared {
    Configuration config;
    User user;
    QString accessToken;
    std::optional<QString> serverVersion;
    std::unique_ptr<HTTPClient> http;
};

namespace client_detail {

// Decodes an answer as T. A body that is not the record fails with the decoding error, or with
// HTTPStatusError when the status already said the request failed (so the message says why).
// `action` opens the message ("Signing in failed.").
template <typename T>
T decodeAnswer(const HTTPAnswer &answer, const QString &action = {})
{
    try {
        return json::decode<T>(answer.body);
    } catch (const json::JsonError &) {
        if (!answer.isSuccess())
            throw HTTPStatusError(answer.status, action, answer.body);
        throw;
    }
}

// decodeAnswer on a worker thread.
template <typename T>
QCoro::Task<T> decodeAnswerOffThread(HTTPAnswer answer, QString action = {})
{
    auto job = [answer, action] { return decodeAnswer<T>(answer, action); };
    T value = co_await onWorker(std::move(job));
    co_return value;
}

// The most items one answer may hold: far above any real page or playlist, far below what would
// hold the player's memory for long. Past it the answer fails with TooManyItemsError before any
// record is built.
qsizetype maxAnswerItems();
// A page of items, counted before its records are built; any thread.
BaseItemDtoQueryResult decodeItemsPage(const QByteArray &body);
// decodeItemsPage on a worker thread, with decodeAnswer's rule for a failed status.
QCoro::Task<BaseItemDtoQueryResult> decodeItemsAnswer(HTTPAnswer answer);

inline QString seg(const QString &id)
{
    return HTTPClient::pathSegment(id);
}

// "/Items" with "userId" first, then `query`.
QCoro::Task<BaseItemDtoQueryResult> fetchItems(std::shared_ptr<const JellyfinClient::Shared> d, QueryItems query);
// An album's tracks below "userId": "Fields", "ParentId", "SortBy".
QueryItems albumTracksQuery(const QString &albumId);
// An artist's albums by `artistKey` ("AlbumArtistIds" or "ContributingArtistIds").
QueryItems artistAlbumsQuery(const QString &artistKey, const QString &artistId);

} // namespace client_detail
} // namespace lirra
