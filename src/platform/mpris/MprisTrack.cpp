#include "MprisTrack.h"

namespace lirra {

QDBusObjectPath MprisTrack::objectPath(const QString &trackId)
{
    QString path = QStringLiteral("/org/mpris/MediaPlayer2/Track/");
    if (trackId.isEmpty()) {
        path += QLatin1Char('_');
        return QDBusObjectPath(path);
    }
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray bytes = trackId.toUtf8();
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9')) {
            path += QLatin1Char(c);
        } else {
            path += QLatin1Char('_');
            path += QLatin1Char(hex[u >> 4]);
            path += QLatin1Char(hex[u & 0xF]);
        }
    }
    return QDBusObjectPath(path);
}

QDBusObjectPath MprisTrack::noTrackPath()
{
    return QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
}

QVariantMap MprisTrack::metadata() const
{
    QVariantMap m;
    m.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(objectPath(id)));
    m.insert(QStringLiteral("xesam:title"), title);
    m.insert(QStringLiteral("xesam:artist"), artists);
    m.insert(QStringLiteral("xesam:album"), album);
    m.insert(QStringLiteral("mpris:length"), static_cast<qlonglong>(qMax<qint64>(0, lengthMicroseconds)));
    if (artUrl.isValid() && artUrl.isLocalFile())
        m.insert(QStringLiteral("mpris:artUrl"), artUrl.toString(QUrl::FullyEncoded));
    return m;
}

} // namespace lirra
