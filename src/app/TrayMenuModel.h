#pragma once

// The tray icon's menu, standing for the dock menu: "Now Playing" with the current track and
// its credit line, the transport items, "Mini Player", then "Quit Lirra". It is rebuilt from the
// engine whenever the queue or the playing state changes, so it is always a snapshot of now.
// The queue's index is checked: an index that names no entry shows only "Now Playing". Titles
// are menu texts: a "&" of a track name is doubled so it is not taken for a mnemonic.

#include "playback/PlaybackEngine.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

namespace lirra {

class TrayMenuModel : public QObject
{
    Q_OBJECT

public:
    struct Entry {
        enum class Kind { text, separator, action };
        Kind kind = Kind::text;
        QString title;
        // "playPause", "next", "previous", "miniPlayer", "quit"; empty for text and separators.
        QString action;

        bool operator==(const Entry &) const = default;
    };

    static QList<Entry> build(const Playlist *queue, bool isPlaying);
    // "&" doubled.
    static QString menuText(const QString &text);

    using QObject::QObject;

    PlaybackEngine *engine() const { return m_engine.data(); }
    void setEngine(PlaybackEngine *engine);
    QList<Entry> entries() const;
    // The transport actions on the engine; without an engine nothing happens.
    void trigger(const QString &action);

Q_SIGNALS:
    void changed();

private:
    QPointer<PlaybackEngine> m_engine;
};

} // namespace lirra
