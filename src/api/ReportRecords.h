#pragma once

// Bodies of the three playback reports ("/Sessions/Playing", ".../Progress", ".../Stopped").
// Positions and times are ticks of 100 ns.

#include "ItemRecords.h"

namespace lirra {

enum class PlayMethod { DirectPlay, DirectStream, Transcode };
enum class PlaybackOrder { Default, Shuffle };
enum class RepeatMode { RepeatAll, RepeatNone, RepeatOne };

QString wireValue(PlayMethod value);
QString wireValue(PlaybackOrder value);
QString wireValue(RepeatMode value);
std::optional<PlayMethod> playMethodFromWireValue(const QString &text);
std::optional<PlaybackOrder> playbackOrderFromWireValue(const QString &text);
std::optional<RepeatMode> repeatModeFromWireValue(const QString &text);

struct QueueItem {
    QString Id;
    std::optional<QString> PlaylistItemId;

    static const json::Fields<QueueItem> &jsonFields();
};

// The start and progress bodies share one form; the tag keeps them two types so a caller
// cannot send one in place of the other by mistake.
template <typename Tag>
struct PlaybackPlayingInfo {
    std::optional<QString> AspectRatio;
    std::optional<qint64> AudioStreamIndex;
    std::optional<qint64> Brightness;
    bool CanSeek = true;
    std::optional<BaseItemDto> Item;
    QString ItemId;
    bool IsMuted = false;
    bool IsPaused = false;
    std::optional<QString> LiveStreamId;
    std::optional<QString> MediaSourceId;
    std::optional<QList<QueueItem>> NowPlayingQueue;
    lirra::PlayMethod PlayMethod = lirra::PlayMethod::DirectStream;
    lirra::PlaybackOrder PlaybackOrder = lirra::PlaybackOrder::Default;
    std::optional<qint64> PlaybackStartTimeTicks;
    std::optional<QString> PlaySessionId;
    std::optional<QString> PlaylistItemId;
    std::optional<qint64> PositionTicks;
    lirra::RepeatMode RepeatMode = lirra::RepeatMode::RepeatNone;
    std::optional<QString> SessionId;
    std::optional<qint64> SubtitleStreamIndex;
    std::optional<qint64> VolumeLevel;

    static const json::Fields<PlaybackPlayingInfo> &jsonFields();
};

struct PlaybackStartTag;
struct PlaybackProgressTag;
using PlaybackStartInfo = PlaybackPlayingInfo<PlaybackStartTag>;
using PlaybackProgressInfo = PlaybackPlayingInfo<PlaybackProgressTag>;

// Defined for both tags in ReportRecords.cpp.
extern template struct PlaybackPlayingInfo<PlaybackStartTag>;
extern template struct PlaybackPlayingInfo<PlaybackProgressTag>;

struct PlaybackStopInfo {
    bool Failed = false;
    std::optional<BaseItemDto> Item;
    QString ItemId;
    std::optional<QString> LiveStreamId;
    std::optional<QString> MediaSourceId;
    std::optional<QString> NextMediaType;
    std::optional<QList<QueueItem>> NowPlayingQueue;
    std::optional<QString> PlaySessionId;
    std::optional<QString> PlaylistItemId;
    std::optional<qint64> PositionTicks;
    std::optional<QString> SessionId;

    static const json::Fields<PlaybackStopInfo> &jsonFields();
};

} // namespace lirra

template <>
struct lirra::json::EnumTable<lirra::PlayMethod> {
    using E = lirra::PlayMethod;
    static constexpr std::array values{
        std::pair{E::DirectPlay, std::string_view("DirectPlay")},
        std::pair{E::DirectStream, std::string_view("DirectStream")},
        std::pair{E::Transcode, std::string_view("Transcode")},
    };
};

template <>
struct lirra::json::EnumTable<lirra::PlaybackOrder> {
    using E = lirra::PlaybackOrder;
    static constexpr std::array values{
        std::pair{E::Default, std::string_view("Default")},
        std::pair{E::Shuffle, std::string_view("Shuffle")},
    };
};

template <>
struct lirra::json::EnumTable<lirra::RepeatMode> {
    using E = lirra::RepeatMode;
    static constexpr std::array values{
        std::pair{E::RepeatAll, std::string_view("RepeatAll")},
        std::pair{E::RepeatNone, std::string_view("RepeatNone")},
        std::pair{E::RepeatOne, std::string_view("RepeatOne")},
    };
};
