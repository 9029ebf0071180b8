#pragma once

// The sort and filter choices of the library list pages: stored under their camel-case keys as
// the case's raw text (or a Boolean), read when a request is built; a missing or unknown value
// reads as the page's default. Also the server sort keys of each choice and the menu entries
// ({value, title}) of the pickers.

#include "api/ItemRecords.h"
#include "model/SortKeys.h"

#include <QStringList>
#include <QVariantList>

namespace lirra {

class UserContext;

namespace LibraryListSettings {

inline const QString albumSortByKey = QStringLiteral("albumSortBy");
inline const QString albumSortOrderKey = QStringLiteral("albumSortOrder");
inline const QString albumFilterFavoritesKey = QStringLiteral("albumFilterFavorites");
inline const QString artistSortByKey = QStringLiteral("artistSortBy");
inline const QString artistSortOrderKey = QStringLiteral("artistSortOrder");
inline const QString artistFilterFavoritesKey = QStringLiteral("artistFilterFavorites");
inline const QString artistEagerLoadKey = QStringLiteral("artistEagerLoad");
inline const QString playlistSortByKey = QStringLiteral("playlistSortBy");
inline const QString playlistSortOrderKey = QStringLiteral("playlistSortOrder");

// The server keys, in order; every list but Name's ends with "SortName".
QList<ItemSortBy> sortKeys(AlbumSortBy value);
QList<ItemSortBy> sortKeys(ArtistSortBy value);
QList<ItemSortBy> sortKeys(PlaylistSortBy value);
// The keys' wire values joined with ",".
QString sortByText(const QList<ItemSortBy> &keys);

std::optional<QString> readText(const UserContext *userCtx, const QString &key);
bool readBool(const UserContext *userCtx, const QString &key, bool fallback);
void writeText(UserContext *userCtx, const QString &key, const QString &value);
void writeBool(UserContext *userCtx, const QString &key, bool value);

template <json::StringEnum E>
E readChoice(const UserContext *userCtx, const QString &key, E fallback)
{
    const std::optional<QString> text = readText(userCtx, key);
    const std::optional<E> value = text ? fromRawValue<E>(*text) : std::nullopt;
    return value.value_or(fallback);
}

SortOrder readSortOrder(const UserContext *userCtx, const QString &key, SortOrder fallback);

// [{value: raw text, title: menu label}] in the cases' order.
template <json::StringEnum E>
QVariantList choices()
{
    QVariantList out;
    for (E value : allCases<E>())
        out.append(QVariantMap{{QStringLiteral("value"), rawValue(value)}, {QStringLiteral("title"), displayName(value)}});
    return out;
}
QVariantList sortOrderChoices();

} // namespace LibraryListSettings

} // namespace lirra
