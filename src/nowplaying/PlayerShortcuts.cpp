#include "PlayerShortcuts.h"

#include <QCoreApplication>
#include <QVariantMap>

namespace lirra {

const QList<PlayerShortcuts::Shortcut> &PlayerShortcuts::table()
{
    static const char *const playback = QT_TRANSLATE_NOOP("PlayerShortcuts", "Playback");
    static const char *const volume = QT_TRANSLATE_NOOP("PlayerShortcuts", "Volume");
    static const char *const navigation = QT_TRANSLATE_NOOP("PlayerShortcuts", "Navigation");
    static const QList<Shortcut> rows = {
        {"bar", "playPause", "Space", "Space", QT_TRANSLATE_NOOP("PlayerShortcuts", "Play / Pause"), playback},
        {"bar", "previous", "Ctrl+Left", "Ctrl+\u2190", QT_TRANSLATE_NOOP("PlayerShortcuts", "Previous Track"), playback},
        {"bar", "next", "Ctrl+Right", "Ctrl+\u2192", QT_TRANSLATE_NOOP("PlayerShortcuts", "Next Track"), playback},
        {"bar", "seekBackward", "Ctrl+Alt+Left", "Ctrl+Alt+\u2190", QT_TRANSLATE_NOOP("PlayerShortcuts", "Seek Back 10s"), playback},
        {"bar", "seekForward", "Ctrl+Alt+Right", "Ctrl+Alt+\u2192", QT_TRANSLATE_NOOP("PlayerShortcuts", "Seek Forward 10s"), playback},
        {"volume", "volumeUp", "Ctrl+Up", "Ctrl+\u2191", QT_TRANSLATE_NOOP("PlayerShortcuts", "Volume Up"), volume},
        {"volume", "volumeDown", "Ctrl+Down", "Ctrl+\u2193", QT_TRANSLATE_NOOP("PlayerShortcuts", "Volume Down"), volume},
        {"volume", "mute", "Ctrl+Alt+M", "Ctrl+Alt+M", QT_TRANSLATE_NOOP("PlayerShortcuts", "Mute / Unmute"), volume},
        {"navigation", "search", "Ctrl+K", "Ctrl+K", QT_TRANSLATE_NOOP("PlayerShortcuts", "Search"), navigation},
        {"menu", "settings", "Ctrl+,", "Ctrl+,", QT_TRANSLATE_NOOP("PlayerShortcuts", "Settings"), nullptr},
        {"menu", "toggleFullScreen", "F11", "F11", QT_TRANSLATE_NOOP("PlayerShortcuts", "Toggle Full Screen"), nullptr},
        {"menu", "quit", "Ctrl+Q", "Ctrl+Q", QT_TRANSLATE_NOOP("PlayerShortcuts", "Quit"), nullptr},
        {"menu", "mainWindow", "Ctrl+Alt+1", "Ctrl+Alt+1", QT_TRANSLATE_NOOP("PlayerShortcuts", "Main Window"), nullptr},
        {"menu", "miniPlayer", "Ctrl+Alt+2", "Ctrl+Alt+2", QT_TRANSLATE_NOOP("PlayerShortcuts", "Mini Player"), nullptr},
        {"menu", "keyboardShortcuts", "Ctrl+/", "Ctrl+/", QT_TRANSLATE_NOOP("PlayerShortcuts", "Keyboard Shortcuts"), nullptr},
    };
    return rows;
}

QVariantList PlayerShortcuts::rows(const char *group)
{
    QVariantList out;
    for (const Shortcut &s : table()) {
        if (qstrcmp(s.group, group) != 0)
            continue;
        out.append(QVariantMap{
            {QStringLiteral("action"), QString::fromLatin1(s.action)},
            {QStringLiteral("sequence"), QString::fromLatin1(s.sequence)},
            {QStringLiteral("keys"), QString::fromUtf8(s.keys)},
            {QStringLiteral("description"), QCoreApplication::translate("PlayerShortcuts", s.description)},
        });
    }
    return out;
}

QList<PlayerShortcuts::HelpSection> PlayerShortcuts::helpSections()
{
    QList<HelpSection> out;
    for (const Shortcut &s : table()) {
        if (!s.helpSection)
            continue;
        const QString title = QCoreApplication::translate("PlayerShortcuts", s.helpSection);
        auto it = std::find_if(out.begin(), out.end(), [&](const HelpSection &h) { return h.title == title; });
        if (it == out.end()) {
            out.append({title, {}});
            it = out.end() - 1;
        }
        it->rows.append({QString::fromLatin1(s.action), QString::fromUtf8(s.keys),
                         QCoreApplication::translate("PlayerShortcuts", s.description)});
    }
    return out;
}

QVariantList PlayerShortcuts::helpSectionRows() const
{
    QVariantList out;
    for (const HelpSection &section : helpSections()) {
        QVariantList rows;
        for (const HelpRow &row : section.rows)
            rows.append(QVariantMap{{QStringLiteral("action"), row.action},
                                    {QStringLiteral("keys"), row.keys},
                                    {QStringLiteral("description"), row.description}});
        out.append(QVariantMap{{QStringLiteral("title"), section.title}, {QStringLiteral("rows"), rows}});
    }
    return out;
}

QString PlayerShortcuts::sequence(const QString &action)
{
    for (const Shortcut &s : table()) {
        if (action == QLatin1String(s.action))
            return QString::fromLatin1(s.sequence);
    }
    return QString();
}

} // namespace lirra
