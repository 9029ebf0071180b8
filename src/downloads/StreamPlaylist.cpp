#include "StreamPlaylist.h"

#include <QRegularExpression>
#include <QString>

namespace lirra::downloads {

namespace {

int defaultPort(const QString &scheme)
{
    if (scheme == QLatin1String("http"))
        return 80;
    if (scheme == QLatin1String("https"))
        return 443;
    return -1;
}

} // namespace

bool isSameOrigin(const QUrl &a, const QUrl &b)
{
    const QString scheme = a.scheme().toLower();
    return scheme == b.scheme().toLower() && a.host().toLower() == b.host().toLower()
           && a.port(defaultPort(scheme)) == b.port(defaultPort(scheme));
}

StreamPlaylist parseStreamPlaylist(const QByteArray &body, const QUrl &base)
{
    StreamPlaylist p;
    bool nextIsVariant = false;
    static const QRegularExpression uriAttr(QStringLiteral("URI=\"([^\"]*)\""));
    const auto resolved = [&](const QString &ref) {
        const QUrl url = base.resolved(QUrl(ref));
        if (!url.isValid() || !isSameOrigin(url, base))
            p.foreignOrigin = true;
        return url;
    };
    for (const QByteArray &raw : body.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1Char('#'))) {
            if (line.startsWith(QLatin1String("#EXT-X-MAP:"))) {
                const auto m = uriAttr.match(line);
                if (m.hasMatch())
                    p.init = resolved(m.captured(1));
            } else if (line.startsWith(QLatin1String("#EXT-X-STREAM-INF"))) {
                nextIsVariant = true;
            } else if (line.startsWith(QLatin1String("#EXT-X-KEY:"))) {
                if (!line.contains(QLatin1String("METHOD=NONE")))
                    p.encrypted = true;
            } else if (line.startsWith(QLatin1String("#EXT-X-ENDLIST"))) {
                p.ended = true;
            }
            continue;
        }
        const QUrl url = resolved(line);
        if (nextIsVariant) {
            if (!p.variant)
                p.variant = url;
            nextIsVariant = false;
        } else {
            p.segments.append(url);
        }
    }
    return p;
}

} // namespace lirra::downloads
