#include "LibraryListSettings.h"

#include "session/UserContext.h"

namespace lirra::LibraryListSettings {

using K = ItemSortBy;

QList<ItemSortBy> sortKeys(AlbumSortBy value)
{
    switch (value) {
    case AlbumSortBy::Name: return {K::SortName};
    case AlbumSortBy::AlbumArtist: return {K::AlbumArtist, K::SortName};
    case AlbumSortBy::CommunityRating: return {K::CommunityRating, K::SortName};
    case AlbumSortBy::CriticRating: return {K::CriticRating, K::SortName};
    case AlbumSortBy::DateAdded: return {K::DateCreated, K::SortName};
    case AlbumSortBy::DateReleased: return {K::ProductionYear, K::PremiereDate, K::SortName};
    case AlbumSortBy::Random: return {K::Random, K::SortName};
    }
    return {K::SortName};
}

QList<ItemSortBy> sortKeys(ArtistSortBy value)
{
    return value == ArtistSortBy::Random ? QList<ItemSortBy>{K::Random, K::SortName} : QList<ItemSortBy>{K::SortName};
}

QList<ItemSortBy> sortKeys(PlaylistSortBy value)
{
    switch (value) {
    case PlaylistSortBy::Name: return {K::SortName};
    case PlaylistSortBy::DateAdded: return {K::DateCreated, K::SortName};
    case PlaylistSortBy::Duration: return {K::Runtime, K::SortName};
    case PlaylistSortBy::Random: return {K::Random, K::SortName};
    }
    return {K::SortName};
}

QString sortByText(const QList<ItemSortBy> &keys)
{
    return sortByQueryValue(keys);
}

std::optional<QString> readText(const UserContext *userCtx, const QString &key)
{
    if (!userCtx)
        return std::nullopt;
    return userCtx->settings()->localStorage().settingText(key);
}

bool readBool(const UserContext *userCtx, const QString &key, bool fallback)
{
    if (!userCtx)
        return fallback;
    return userCtx->settings()->localStorage().settingBool(key).value_or(fallback);
}

void writeText(UserContext *userCtx, const QString &key, const QString &value)
{
    if (userCtx)
        userCtx->settings()->localStorage().setSettingText(key, value);
}

void writeBool(UserContext *userCtx, const QString &key, bool value)
{
    if (userCtx)
        userCtx->settings()->localStorage().setSettingBool(key, value);
}

SortOrder readSortOrder(const UserContext *userCtx, const QString &key, SortOrder fallback)
{
    const std::optional<QString> text = readText(userCtx, key);
    const std::optional<SortOrder> value = text ? sortOrderFromWireValue(*text) : std::nullopt;
    return value.value_or(fallback);
}

QVariantList sortOrderChoices()
{
    QVariantList out;
    for (SortOrder value : allSortOrders())
        out.append(QVariantMap{{QStringLiteral("value"), wireValue(value)}, {QStringLiteral("title"), displayName(value)}});
    return out;
}

} // namespace lirra::LibraryListSettings
