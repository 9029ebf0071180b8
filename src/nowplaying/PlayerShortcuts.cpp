#include "PlayerShortcuts.h"

#include <QCoreApplication>
#include <QVariantMap>

namespace lirra {

const QList<PlayerShortcuts::Shortcut> &PlayerShortcuts::table()
{
    static const QList<Shortcut> rows = {
        {"bar", "playPause", "Space", "Space", QT_TRANSLATE_NOOP("PlayerShortcuts", "Play or pause")},
        {"bar", "previous", "Ctrl+Left", "Ctrl+\u2190", QT_TRANSLATE_NOOP("PlayerShortcuts", "Previous track")},
        {"bar", "next", "Ctrl+Right", "Ctrl+\u2192", QT_TRANSLATE_NOOP("PlayerShortcuts", "Next track")},
        {"bar", "seekBackward", "Ctrl+Alt+Left", "Ctrl+Alt+\u2190", QT_TRANSLATE_NOOP("PlayerShortcuts", "Back 10 seconds")},
        {"bar", "seekForward", "Ctrl+Alt+Right", "Ctrl+Alt+\u2192", QT_TRANSLATE_NOOP("PlayerShortcuts", "Forward 10 seconds")},
        {"volume", "mute", "Ctrl+Alt+M", "Ctrl+Alt+M", QT_TRANSLATE_NOOP("PlayerShortcuts", "Mute or unmute")},
        {"volume", "volumeUp", "Ctrl+Up", "Ctrl+\u2191", QT_TRANSLATE_NOOP("PlayerShortcuts", "Volume up")},
        {"volume", "volumeDown", "Ctrl+Down", "Ctrl+\u2193", QT_TRANSLATE_NOOP("PlayerShortcuts", "Volume down")},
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

} // namespace lirra
