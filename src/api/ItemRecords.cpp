#include "ItemRecords.h"

#include <QCoreApplication>

namespace lirra {

QString wireValue(CollectionType value)
{
    return json::wireName(value);
}

std::optional<CollectionType> collectionTypeFromWireValue(const QString &text)
{
    return json::fromWireName<CollectionType>(text);
}

QString wireValue(SortOrder value)
{
    return json::wireName(value);
}

std::optional<SortOrder> sortOrderFromWireValue(const QString &text)
{
    return json::fromWireName<SortOrder>(text);
}

QString wireValue(ItemSortBy value)
{
    return json::wireName(value);
}

QList<SortOrder> allSortOrders()
{
    return {SortOrder::Ascending, SortOrder::Descending};
}

QString displayName(SortOrder value)
{
    switch (value) {
    case SortOrder::Ascending: return QCoreApplication::translate("SortOrder", "Ascending");
    case SortOrder::Descending: return QCoreApplication::translate("SortOrder", "Descending");
    }
    return {};
}

QString sortByQueryValue(const QList<ItemSortBy> &keys)
{
    QStringList parts;
    parts.reserve(keys.size());
    for (ItemSortBy key : keys)
        parts.append(wireValue(key));
    return parts.join(QLatin1Char(','));
}

const json::Fields<NameGuidPair> &NameGuidPair::jsonFields()
{
    static const json::Fields<NameGuidPair> f{{"Id", &NameGuidPair::Id}, {"Name", &NameGuidPair::Name}};
    return f;
}

const json::Fields<UserItemDataDto> &UserItemDataDto::jsonFields()
{
    static const json::Fields<UserItemDataDto> f{
        {"IsFavorite", &UserItemDataDto::IsFavorite},
        {"LastPlayedDate", &UserItemDataDto::LastPlayedDate},
        {"PlayCount", &UserItemDataDto::PlayCount},
        {"Key", &UserItemDataDto::Key},
    };
    return f;
}

const json::Fields<MediaStream> &MediaStream::jsonFields()
{
    static const json::Fields<MediaStream> f{
        {"Type", &MediaStream::streamType}, {"Codec", &MediaStream::Codec},     {"SampleRate", &MediaStream::SampleRate},
        {"Channels", &MediaStream::Channels}, {"BitRate", &MediaStream::BitRate},
    };
    return f;
}

const json::Fields<MediaSourceInfo> &MediaSourceInfo::jsonFields()
{
    static const json::Fields<MediaSourceInfo> f{
        {"Id", &MediaSourceInfo::Id},
        {"Size", &MediaSourceInfo::Size},
    };
    return f;
}

const json::Fields<BaseItemDto> &BaseItemDto::jsonFields()
{
    static const json::Fields<BaseItemDto> f{
        {"Album", &BaseItemDto::Album},
        {"AlbumArtist", &BaseItemDto::AlbumArtist},
        {"AlbumArtists", &BaseItemDto::AlbumArtists},
        {"ArtistItems", &BaseItemDto::ArtistItems},
        {"AlbumId", &BaseItemDto::AlbumId},
        {"AlbumPrimaryImageTag", &BaseItemDto::AlbumPrimaryImageTag},
        {"CollectionType", &BaseItemDto::CollectionType},
        {"DateCreated", &BaseItemDto::DateCreated},
        {"Genres", &BaseItemDto::Genres},
        {"Name", &BaseItemDto::Name},
        {"Id", &BaseItemDto::Id},
        {"BackdropImageTags", &BaseItemDto::BackdropImageTags},
        {"ImageTags", &BaseItemDto::ImageTags},
        {"IndexNumber", &BaseItemDto::IndexNumber},
        {"ParentIndexNumber", &BaseItemDto::ParentIndexNumber},
        {"ParentBackdropImageTags", &BaseItemDto::ParentBackdropImageTags},
        {"ParentId", &BaseItemDto::ParentId},
        {"PlaylistItemId", &BaseItemDto::PlaylistItemId},
        {"SortName", &BaseItemDto::SortName},
        {"ProductionYear", &BaseItemDto::ProductionYear},
        {"RunTimeTicks", &BaseItemDto::RunTimeTicks},
        {"NormalizationGain", &BaseItemDto::NormalizationGain},
        {"AlbumNormalizationGain", &BaseItemDto::AlbumNormalizationGain},
        {"UserData", &BaseItemDto::UserData},
        {"MediaStreams", &BaseItemDto::MediaStreams},
        {"MediaSources", &BaseItemDto::MediaSources},
    };
    return f;
}

const json::Fields<BaseItemDtoQueryResult> &BaseItemDtoQueryResult::jsonFields()
{
    static const json::Fields<BaseItemDtoQueryResult> f{
        {"Items", &BaseItemDtoQueryResult::Items},
        {"StartIndex", &BaseItemDtoQueryResult::StartIndex},
        {"TotalRecordCount", &BaseItemDtoQueryResult::TotalRecordCount},
    };
    return f;
}

const json::Fields<User> &User::jsonFields()
{
    static const json::Fields<User> f{
        {"Id", &User::Id}, {"Name", &User::Name}, {"PrimaryImageTag", &User::PrimaryImageTag}};
    return f;
}

} // namespace lirra
