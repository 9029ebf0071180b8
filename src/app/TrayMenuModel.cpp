#include "TrayMenuModel.h"

#include "playback/PlaybackEngine.h"

namespace lirra {

QString TrayMenuModel::menuText(const QString &text)
{
    QString out = text;
    out.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return out;
}

QList<TrayMenuModel::Entry> TrayMenuModel::build(const Playlist *queue, bool isPlaying)
{
    using Kind = Entry::Kind;
    QList<Entry> out{{Kind::text, tr("Now Playing"), {}}};
    if (queue) {
        // The index is checked: a queue whose index names no entry shows no track lines.
        if (const Playlist::Entry *current = queue->current()) {
            const TrackMetadata &track = current->metadata();
            const QString name = track.raw.Name.value_or(QString());
            out.append({Kind::text, QStringLiteral("  ") + menuText(name.isEmpty() ? tr("Unknown") : name), {}});
            out.append({Kind::text,
                        QStringLiteral("  ") + menuText(track.artistName()) + QStringLiteral(" \u2013 ")
                            + menuText(track.albumName()),
                        {}});
        }
    }
    out.append({Kind::separator, {}, {}});
    out.append({Kind::action, isPlaying ? tr("Pause") : tr("Play"), QStringLiteral("playPause")});
    out.append({Kind::action, tr("Next Track"), QStringLiteral("next")});
    out.append({Kind::action, tr("Previous Track"), QStringLiteral("previous")});
    out.append({Kind::separator, {}, {}});
    out.append({Kind::action, tr("Mini Player"), QStringLiteral("miniPlayer")});
    out.append({Kind::separator, {}, {}});
    out.append({Kind::action, tr("Quit Lirra"), QStringLiteral("quit")});
    return out;
}

void TrayMenuModel::setEngine(PlaybackEngine *engine)
{
    if (m_engine == engine)
        return;
    if (m_engine)
        disconnect(m_engine, nullptr, this, nullptr);
    m_engine = engine;
    if (m_engine) {
        connect(m_engine, &PlaybackEngine::playlistChanged, this, &TrayMenuModel::changed);
        connect(m_engine, &PlaybackEngine::isPlayingChanged, this, &TrayMenuModel::changed);
        connect(m_engine, &QObject::destroyed, this, &TrayMenuModel::changed);
    }
    Q_EMIT changed();
}

QList<TrayMenuModel::Entry> TrayMenuModel::entries() const
{
    return build(m_engine ? m_engine->playlist() : nullptr, m_engine && m_engine->isPlaying());
}

void TrayMenuModel::trigger(const QString &action)
{
    if (!m_engine)
        return;
    if (action == QLatin1String("playPause")) {
        if (m_engine->isPlaying())
            m_engine->pause();
        else
            m_engine->resume();
    } else if (action == QLatin1String("next")) {
        m_engine->next(false);
    } else if (action == QLatin1String("previous")) {
        // Without a queue nothing happens; the first entry restarts from 0 and plays.
        if (m_engine->hasPlaylist())
            m_engine->previous();
    }
}

} // namespace lirra
