#include "ReportRecords.h"

namespace lirra {

QString wireValue(PlayMethod value)
{
    return json::wireName(value);
}

QString wireValue(PlaybackOrder value)
{
    return json::wireName(value);
}

QString wireValue(RepeatMode value)
{
    return json::wireName(value);
}

std::optional<PlayMethod> playMethodFromWireValue(const QString &text)
{
    return json::fromWireName<PlayMethod>(text);
}

std::optional<PlaybackOrder> playbackOrderFromWireValue(const QString &text)
{
    return json::fromWireName<PlaybackOrder>(text);
}

std::optional<RepeatMode> repeatModeFromWireValue(const QString &text)
{
    return json::fromWireName<RepeatMode>(text);
}

const json::Fields<QueueItem> &QueueItem::jsonFields()
{
    static const json::Fields<QueueItem> f{{"Id", &QueueItem::Id}, {"PlaylistItemId", &QueueItem::PlaylistItemId}};
    return f;
}

template <typename Tag>
const json::Fields<PlaybackPlayingInfo<Tag>> &PlaybackPlayingInfo<Tag>::jsonFields()
{
    using R = PlaybackPlayingInfo<Tag>;
    static const json::Fields<R> f{
        {"AspectRatio", &R::AspectRatio},
        {"AudioStreamIndex", &R::AudioStreamIndex},
        {"Brightness", &R::Brightness},
        {"CanSeek", &R::CanSeek},
        {"Item", &R::Item},
        {"ItemId", &R::ItemId},
        {"IsMuted", &R::IsMuted},
        {"IsPaused", &R::IsPaused},
        {"LiveStreamId", &R::LiveStreamId},
        {"MediaSourceId", &R::MediaSourceId},
        {"NowPlayingQueue", &R::NowPlayingQueue},
        {"PlayMethod", &R::PlayMethod},
        {"PlaybackOrder", &R::PlaybackOrder},
        {"PlaybackStartTimeTicks", &R::PlaybackStartTimeTicks},
        {"PlaySessionId", &R::PlaySessionId},
        {"PlaylistItemId", &R::PlaylistItemId},
        {"PositionTicks", &R::PositionTicks},
        {"RepeatMode", &R::RepeatMode},
        {"SessionId", &R::SessionId},
        {"SubtitleStreamIndex", &R::SubtitleStreamIndex},
        {"VolumeLevel", &R::VolumeLevel},
    };
    return f;
}

template struct PlaybackPlayingInfo<PlaybackStartTag>;
template struct PlaybackPlayingInfo<PlaybackProgressTag>;

const json::Fields<PlaybackStopInfo> &PlaybackStopInfo::jsonFields()
{
    static const json::Fields<PlaybackStopInfo> f{
        {"Failed", &PlaybackStopInfo::Failed},
        {"Item", &PlaybackStopInfo::Item},
        {"ItemId", &PlaybackStopInfo::ItemId},
        {"LiveStreamId", &PlaybackStopInfo::LiveStreamId},
        {"MediaSourceId", &PlaybackStopInfo::MediaSourceId},
        {"NextMediaType", &PlaybackStopInfo::NextMediaType},
        {"NowPlayingQueue", &PlaybackStopInfo::NowPlayingQueue},
        {"PlaySessionId", &PlaybackStopInfo::PlaySessionId},
        {"PlaylistItemId", &PlaybackStopInfo::PlaylistItemId},
        {"PositionTicks", &PlaybackStopInfo::PositionTicks},
        {"SessionId", &PlaybackStopInfo::SessionId},
    };
    return f;
}

} // namespace lirra
