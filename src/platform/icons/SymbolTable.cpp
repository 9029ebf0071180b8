#include "SymbolTable.h"

#include <QHash>
#include <QLoggingCategory>
#include <QMutex>
#include <QSet>

Q_LOGGING_CATEGORY(lcSymbolTable, "lirra.SymbolTable")

namespace lirra {

namespace {

// Sorted by the design's name. Code points are those of the installed font's
// scss/_variables.scss (Material Icons 6.7).
const QList<SymbolTable::Entry> kEntries = {
    {"airplayaudio", "airplay", 0xe055},
    {"arrow.clockwise", "refresh", 0xe5d5},
    {"arrow.down.circle", "arrow_circle_down", 0xf181},
    {"arrow.down.circle.fill", "download_for_offline", 0xf000},
    {"arrow.down.to.line", "download", 0xf090},
    {"arrow.right", "arrow_forward", 0xe5c8},
    {"arrow.up", "arrow_upward", 0xe5d8},
    {"arrow.up.arrow.down", "swap_vert", 0xe8d5},
    {"backward.fill", "fast_rewind", 0xe020},
    {"checkmark", "check", 0xe5ca},
    {"checkmark.circle.fill", "check_circle", 0xe86c},
    {"chevron.down", "expand_more", 0xe5cf},
    {"chevron.left", "chevron_left", 0xe5cb},
    {"chevron.right", "chevron_right", 0xe5cc},
    {"chevron.up", "expand_less", 0xe5ce},
    {"clock.arrow.circlepath", "history", 0xe889},
    {"dot.radiowaves.left.and.right", "sensors", 0xe51e},
    {"ellipsis", "more_horiz", 0xe5d3},
    {"exclamationmark.circle.fill", "error", 0xe000},
    {"exclamationmark.triangle.fill", "warning", 0xe002},
    {"eye.fill", "visibility", 0xe8f4},
    {"eye.slash.fill", "visibility_off", 0xe8f5},
    {"forward.fill", "fast_forward", 0xe01f},
    {"gearshape", "settings", 0xe8b8},
    {"gearshape.fill", "settings", 0xe8b8},
    {"globe", "language", 0xe894},
    {"guitars", "piano", 0xe521},
    {"guitars.fill", "piano", 0xe521},
    {"hands.clap", "volunteer_activism", 0xea70},
    {"heart", "favorite_border", 0xe87e},
    {"heart.fill", "favorite", 0xe87d},
    {"heart.slash.fill", "heart_broken", 0xeac2},
    {"house", "home", 0xe88a},
    {"house.fill", "home", 0xe88a},
    {"infinity", "all_inclusive", 0xeb3d},
    {"info.circle", "info_outline", 0xe88f},
    {"info.circle.fill", "info", 0xe88e},
    {"key.fill", "key", 0xe73c},
    {"line.3.horizontal", "drag_handle", 0xe25d},
    {"line.3.horizontal.decrease", "filter_list", 0xe152},
    {"link", "link", 0xe157},
    {"list.bullet", "format_list_bulleted", 0xe241},
    {"list.bullet.rectangle", "list_alt", 0xe0ee},
    {"lock.fill", "lock", 0xe897},
    {"macwindow", "web_asset", 0xe069},
    {"magnifyingglass", "search", 0xe8b6},
    {"minus.circle", "remove_circle_outline", 0xe15d},
    {"minus.circle.fill", "remove_circle", 0xe15c},
    {"music.mic", "mic", 0xe029},
    {"music.microphone", "mic", 0xe029},
    {"music.note", "music_note", 0xe405},
    {"music.note.house", "library_music", 0xe030},
    {"music.note.list", "queue_music", 0xe03d},
    {"music.note.square.stack.fill", "library_music", 0xe030},
    {"pause.fill", "pause", 0xe034},
    {"pencil", "edit", 0xe3c9},
    {"person.crop.circle", "account_circle", 0xe853},
    {"person.fill", "person", 0xe7fd},
    {"pip", "picture_in_picture", 0xe8aa},
    {"play.circle.fill", "play_circle_filled", 0xe038},
    {"play.fill", "play_arrow", 0xe037},
    {"plus", "add", 0xe145},
    {"qrcode", "qr_code", 0xef6b},
    {"quote.bubble", "lyrics", 0xec0b},
    {"repeat", "repeat", 0xe040},
    {"repeat.1", "repeat_one", 0xe041},
    {"server.rack", "dns", 0xe875},
    {"shuffle", "shuffle", 0xe043},
    {"shuffle.circle.fill", "shuffle_on", 0xe9e1},
    {"speaker.slash.fill", "volume_off", 0xe04f},
    {"speaker.wave.1.fill", "volume_mute", 0xe04e},
    {"speaker.wave.2.fill", "volume_down", 0xe04d},
    {"speaker.wave.3.fill", "volume_up", 0xe050},
    {"square.grid.2x2", "grid_view", 0xe9b0},
    {"square.grid.2x2.fill", "grid_view", 0xe9b0},
    {"square.stack", "album", 0xe019},
    {"square.stack.fill", "album", 0xe019},
    {"stop.fill", "stop", 0xe047},
    {"text.badge.plus", "playlist_add", 0xe03b},
    {"text.line.first.and.arrowtriangle.forward", "queue_play_next", 0xe066},
    {"text.line.last.and.arrowtriangle.forward", "add_to_queue", 0xe05c},
    {"trash", "delete_outline", 0xe92e},
    {"trash.fill", "delete", 0xe872},
    {"wifi.slash", "wifi_off", 0xe648},
    {"xmark", "close", 0xe5cd},
    {"xmark.circle.fill", "cancel", 0xe5c9},
};

const QHash<QString, qsizetype> &index()
{
    static const QHash<QString, qsizetype> idx = [] {
        QHash<QString, qsizetype> h;
        for (qsizetype i = 0; i < kEntries.size(); ++i)
            h.insert(QString::fromLatin1(kEntries[i].symbol), i);
        return h;
    }();
    return idx;
}

} // namespace

const QList<SymbolTable::Entry> &SymbolTable::entries()
{
    return kEntries;
}

std::optional<SymbolTable::Entry> SymbolTable::find(QStringView symbol)
{
    const auto &idx = index();
    const auto it = idx.constFind(symbol.toString());
    if (it == idx.constEnd())
        return std::nullopt;
    return kEntries[*it];
}

char32_t SymbolTable::codePointFor(QStringView symbol)
{
    if (const auto e = find(symbol))
        return e->codePoint;
    // Warn once per name: views redraw often and a missing name should not flood the log.
    static QMutex mutex;
    static QSet<QString> warned;
    QMutexLocker lock(&mutex);
    const QString name = symbol.toString();
    if (!warned.contains(name)) {
        warned.insert(name);
        qCWarning(lcSymbolTable, "unknown symbol name \"%s\": showing the fallback glyph",
                  qUtf8Printable(name));
    }
    return fallbackCodePoint;
}

QString SymbolTable::glyphFor(QStringView symbol)
{
    const char32_t cp = codePointFor(symbol);
    return QString::fromUcs4(&cp, 1);
}

} // namespace lirra
