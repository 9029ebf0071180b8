#pragma once

// The players' keyboard shortcuts, in one table: the bindings of the now-playing bar and the
// volume control are made from it, and the shortcut help reads the same rows. Each row names
// the action its view runs (NowPlayingBarModel::trigger, the volume control's own), the key
// sequence in Qt's portable form, the keys as the help shows them, and what it does.

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace lirra {

class PlayerShortcuts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QVariantList bar READ barRows CONSTANT)
    Q_PROPERTY(QVariantList volume READ volumeRows CONSTANT)

public:
    struct Shortcut {
        const char *group;       // "bar" or "volume"
        const char *action;      // "playPause", "previous", "next", "seekBackward", "seekForward",
                                 // "mute", "volumeUp", "volumeDown"
        const char *sequence;    // QKeySequence portable text
        const char *keys;        // as the help shows them
        const char *description; // translated in the "PlayerShortcuts" context
    };
    static const QList<Shortcut> &table();

    using QObject::QObject;

    // [{action, sequence, keys, description}] of one group, in table order.
    static QVariantList rows(const char *group);
    QVariantList barRows() const { return rows("bar"); }
    QVariantList volumeRows() const { return rows("volume"); }
};

} // namespace lirra
