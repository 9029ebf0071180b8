#include "SortKeys.h"

#include "ModelText.h"

namespace lirra {

QString displayName(TrackSortBy value)
{
    switch (value) {
    case TrackSortBy::DateAdded: return ModelText::tr("Date Added");
    case TrackSortBy::DatePlayed: return ModelText::tr("Date Played");
    case TrackSortBy::PlayCount: return ModelText::tr("Play Count");
    case TrackSortBy::Name: return ModelText::tr("Name");
    case TrackSortBy::Random: return ModelText::tr("Random");
    }
    return {};
}

QString displayName(AlbumSortBy value)
{
    switch (value) {
    case AlbumSortBy::Name: return ModelText::tr("Name");
    case AlbumSortBy::AlbumArtist: return ModelText::tr("Album Artist");
    case AlbumSortBy::CommunityRating: return ModelText::tr("Community Rating");
    case AlbumSortBy::CriticRating: return ModelText::tr("Critic Rating");
    case AlbumSortBy::DateAdded: return ModelText::tr("Date Added");
    case AlbumSortBy::DateReleased: return ModelText::tr("Date Released");
    case AlbumSortBy::Random: return ModelText::tr("Random");
    }
    return {};
}

QString displayName(ArtistSortBy value)
{
    switch (value) {
    case ArtistSortBy::Name: return ModelText::tr("Name");
    case ArtistSortBy::Random: return ModelText::tr("Random");
    }
    return {};
}

QString displayName(PlaylistSortBy value)
{
    switch (value) {
    case PlaylistSortBy::Name: return ModelText::tr("Name");
    case PlaylistSortBy::DateAdded: return ModelText::tr("Date Added");
    case PlaylistSortBy::Duration: return ModelText::tr("Duration");
    case PlaylistSortBy::Random: return ModelText::tr("Random");
    }
    return {};
}

} // namespace lirra
