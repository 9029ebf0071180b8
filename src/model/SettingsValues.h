#pragma once

// The user's choices held by the stored settings: compact-layout tabs, loudness normalisation,
// transcoding, download quality and accent colour. rawValue / fromRawValue / allCases
// (SortKeys.h) work for every string enumeration here.

#include "SortKeys.h"

namespace lirra {

enum class CompactMiddleTab { library, albums, artists, songs, playlists, collections, genres };
QString displayName(CompactMiddleTab value);
QString id(CompactMiddleTab value); // the raw value

// The chosen tabs in order, duplicates kept. Raw value: the tabs' raw values joined with ",".
struct CompactMiddleTabsSelection {
    QList<CompactMiddleTab> tabs;

    QString rawValue() const;
    // Never fails: empty pieces and pieces that are no tab (not trimmed) are skipped.
    static CompactMiddleTabsSelection fromRawValue(const QString &raw);

    friend bool operator==(const CompactMiddleTabsSelection &a, const CompactMiddleTabsSelection &b)
    {
        return a.tabs == b.tabs;
    }
};

enum class VolumeNormalizationMode { albumAware, track };
QString displayName(VolumeNormalizationMode value);
QString id(VolumeNormalizationMode value); // the raw value

// Decibels added to the normalisation gain; the raw value is that number (stored as a number).
enum class VolumeNormalizationBoost : int { off = 0, db3 = 3, db6 = 6, db9 = 9, db12 = 12 };
QString displayName(VolumeNormalizationBoost value); // "Off", "+3 dB", ...
inline qint64 rawValue(VolumeNormalizationBoost value)
{
    return qint64(value);
}
inline qint64 id(VolumeNormalizationBoost value)
{
    return qint64(value);
}
std::optional<VolumeNormalizationBoost> volumeNormalizationBoostFromRawValue(qint64 raw);
QList<VolumeNormalizationBoost> allVolumeNormalizationBoosts();

enum class TranscodeMode { always, cellularOnly, never };
QString displayName(TranscodeMode value);
QString id(TranscodeMode value); // the raw value

// The bit rate of a transcoded stream. JSON form: the raw value as a string ("n128kbps").
enum class TranscodeBitRate { n320kbps, n256kbps, n192kbps, n128kbps, n64kbps };
// Bits per second: 320000, 256000, 192000, 128000, 64000.
qint64 bitRate(TranscodeBitRate value);
// The bit rate in decimal ("128000"), not the raw value.
QString id(TranscodeBitRate value);

// The form of an offline download: the original file, or a transcoded stream at a bit rate.
// Raw value "original" or "transcoded_" + the bit rate's raw value.
class DownloadQuality
{
public:
    static DownloadQuality original() { return DownloadQuality(std::nullopt); }
    static DownloadQuality transcoded(TranscodeBitRate rate) { return DownloadQuality(rate); }
    // Exact: "original", or "transcoded_" followed by a listed bit rate; nothing else.
    static std::optional<DownloadQuality> fromRawValue(const QString &raw);
    // original, then transcoded at 320, 256, 192, 128 and 64 kbit/s.
    static QList<DownloadQuality> allOptions();

    bool isOriginal() const { return !m_rate; }
    std::optional<TranscodeBitRate> transcodeBitRate() const { return m_rate; }
    QString rawValue() const;
    QString id() const { return rawValue(); }

    friend bool operator==(const DownloadQuality &, const DownloadQuality &) = default;

private:
    explicit DownloadQuality(std::optional<TranscodeBitRate> rate) : m_rate(rate) {}
    std::optional<TranscodeBitRate> m_rate;
};

inline size_t qHash(const DownloadQuality &q, size_t seed = 0)
{
    return qHash(q.rawValue(), seed);
}

enum class AccentColor { purple, pink, red, orange, yellow, green };
QString id(AccentColor value); // the raw value

// What the downloads page lists.
enum class DownloadedDisplayMode { albums, playlists };

} // namespace lirra

template <>
struct lirra::json::EnumTable<lirra::CompactMiddleTab> {
    using E = lirra::CompactMiddleTab;
    static constexpr std::array values{
        std::pair{E::library, std::string_view("library")},     std::pair{E::albums, std::string_view("albums")},
        std::pair{E::artists, std::string_view("artists")},     std::pair{E::songs, std::string_view("songs")},
        std::pair{E::playlists, std::string_view("playlists")}, std::pair{E::collections, std::string_view("collections")},
        std::pair{E::genres, std::string_view("genres")},
    };
};

template <>
struct lirra::json::EnumTable<lirra::VolumeNormalizationMode> {
    using E = lirra::VolumeNormalizationMode;
    static constexpr std::array values{
        std::pair{E::albumAware, std::string_view("albumAware")},
        std::pair{E::track, std::string_view("track")},
    };
};

template <>
struct lirra::json::EnumNumbers<lirra::VolumeNormalizationBoost> {
    using E = lirra::VolumeNormalizationBoost;
    static constexpr std::array values{E::off, E::db3, E::db6, E::db9, E::db12};
};

template <>
struct lirra::json::EnumTable<lirra::TranscodeMode> {
    using E = lirra::TranscodeMode;
    static constexpr std::array values{
        std::pair{E::always, std::string_view("always")},
        std::pair{E::cellularOnly, std::string_view("cellularOnly")},
        std::pair{E::never, std::string_view("never")},
    };
};

template <>
struct lirra::json::EnumTable<lirra::TranscodeBitRate> {
    using E = lirra::TranscodeBitRate;
    static constexpr std::array values{
        std::pair{E::n320kbps, std::string_view("n320kbps")}, std::pair{E::n256kbps, std::string_view("n256kbps")},
        std::pair{E::n192kbps, std::string_view("n192kbps")}, std::pair{E::n128kbps, std::string_view("n128kbps")},
        std::pair{E::n64kbps, std::string_view("n64kbps")},
    };
};

template <>
struct lirra::json::EnumTable<lirra::AccentColor> {
    using E = lirra::AccentColor;
    static constexpr std::array values{
        std::pair{E::purple, std::string_view("purple")}, std::pair{E::pink, std::string_view("pink")},
        std::pair{E::red, std::string_view("red")},       std::pair{E::orange, std::string_view("orange")},
        std::pair{E::yellow, std::string_view("yellow")}, std::pair{E::green, std::string_view("green")},
    };
};

template <>
struct lirra::json::EnumTable<lirra::DownloadedDisplayMode> {
    using E = lirra::DownloadedDisplayMode;
    static constexpr std::array values{
        std::pair{E::albums, std::string_view("albums")},
        std::pair{E::playlists, std::string_view("playlists")},
    };
};
