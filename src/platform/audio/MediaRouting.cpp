#include "MediaRouting.h"

#include "HlsRelay.h"
#include "MediaErrors.h"

#include <QRegularExpression>

#include <gst/gst.h>

namespace lirra::platform::audio {

namespace {

constexpr int kMaxRedirects = 5;

int effectivePort(const QUrl &url)
{
    return url.port(url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80);
}

bool hasProperty(gpointer object, const char *name)
{
    return g_object_class_find_property(G_OBJECT_GET_CLASS(object), name) != nullptr;
}

GstStructure *headerStructure(const HttpHeaders &headers)
{
    GstStructure *s = gst_structure_new_empty("extra-headers");
    for (const auto &h : headers) {
        // Field names must be plain tokens; a header that is not one cannot be sent this way.
        const QByteArray name = h.first.trimmed();
        static const QRegularExpression valid(QStringLiteral("^[A-Za-z][A-Za-z0-9_\\-]*$"));
        if (!valid.match(QString::fromLatin1(name)).hasMatch())
            continue;
        gst_structure_set(s, name.constData(), G_TYPE_STRING, h.second.constData(), nullptr);
    }
    return s;
}

} // namespace

bool isSameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
           && effectivePort(a) == effectivePort(b);
}

RedirectStep judgeRedirect(const QUrl &from, const QUrl &target, int hopsSoFar)
{
    RedirectStep step;
    step.target = target;
    if (!target.isValid() || !isSameOrigin(from, target)) {
        step.refusal = MediaErrors::redirectedElsewhere();
        return step;
    }
    if (hopsSoFar >= kMaxRedirects) {
        step.refusal = MediaErrors::tooManyRedirects();
        return step;
    }
    step.follow = true;
    return step;
}

void configureHttpSource(GstElement *source, const HttpHeaders &headers, int timeoutSeconds)
{
    if (hasProperty(source, "automatic-redirect"))
        g_object_set(source, "automatic-redirect", FALSE, nullptr);
    if (!headers.isEmpty() && hasProperty(source, "extra-headers")) {
        GstStructure *s = headerStructure(headers);
        g_object_set(source, "extra-headers", s, nullptr);
        gst_structure_free(s);
    }
    if (hasProperty(source, "timeout"))
        g_object_set(source, "timeout", guint(qMax(1, timeoutSeconds)), nullptr);
    if (hasProperty(source, "retries"))
        g_object_set(source, "retries", 1, nullptr);
}

MediaRouting::MediaRouting(int timeoutMs) : m_timeoutMs(timeoutMs) {}

MediaRouting::~MediaRouting()
{
    for (auto it = m_routes.cbegin(); it != m_routes.cend(); ++it) {
        if (it->relayUrl.isValid())
            HlsRelay::instance().unregisterStream(it->relayUrl);
    }
}

QByteArray MediaRouting::uriFor(quint64 generation, const PlayerItem &item)
{
    if (const auto it = m_routes.constFind(generation); it != m_routes.constEnd())
        return it->uri;
    Route route;
    route.headers = item.headers();
    if (item.isHls()) {
        route.relayUrl = HlsRelay::instance().registerStream(item.url(), item.headers(), m_timeoutMs);
        if (route.relayUrl.isValid())
            route.uri = route.relayUrl.toEncoded();
    }
    if (route.uri.isEmpty())
        route.uri = item.playableUrl().toEncoded();
    route.direct = !item.url().isLocalFile() && !route.relayUrl.isValid();
    if (route.direct)
        setSourceHeaders(route.uri, route.headers);
    m_routes.insert(generation, route);
    return route.uri;
}

bool MediaRouting::isDirect(quint64 generation) const
{
    return m_routes.value(generation).direct;
}

RedirectStep MediaRouting::redirect(quint64 generation, const QUrl &target)
{
    const auto it = m_routes.find(generation);
    if (it == m_routes.end() || !it->direct) {
        RedirectStep refused;
        refused.refusal = MediaErrors::redirectedElsewhere();
        return refused;
    }
    const RedirectStep step = judgeRedirect(QUrl::fromEncoded(it->uri), target, it->hops);
    if (step.follow) {
        ++it->hops;
        settle(generation, target.toEncoded());
    }
    return step;
}

void MediaRouting::settle(quint64 generation, const QByteArray &uri)
{
    const auto it = m_routes.find(generation);
    if (it == m_routes.end() || !it->direct || it->uri == uri)
        return;
    // The old address keeps its headers while the item lives: a source may still be opening it.
    it->earlier.append(it->uri);
    it->uri = uri;
    setSourceHeaders(uri, it->headers);
}

void MediaRouting::release(quint64 generation)
{
    const auto it = m_routes.constFind(generation);
    if (it == m_routes.constEnd())
        return;
    const Route route = *it;
    m_routes.erase(it);
    if (route.relayUrl.isValid())
        HlsRelay::instance().unregisterStream(route.relayUrl);
    if (route.direct)
        dropSourceHeaders(route);
}

QString MediaRouting::relayFault(quint64 generation) const
{
    const auto it = m_routes.constFind(generation);
    if (it == m_routes.constEnd() || !it->relayUrl.isValid())
        return {};
    return HlsRelay::instance().streamFault(it->relayUrl);
}

std::optional<StreamTiming> MediaRouting::timingOf(const QByteArray &uri)
{
    return HlsRelay::instance().streamTiming(QUrl::fromEncoded(uri));
}

void MediaRouting::configureSource(GstElement *source) const
{
    HttpHeaders headers;
    if (hasProperty(source, "location")) {
        gchar *location = nullptr;
        g_object_get(source, "location", &location, nullptr);
        QMutexLocker lock(&m_mutex);
        headers = m_sourceHeaders.value(QByteArray(location ? location : ""));
        g_free(location);
    }
    configureHttpSource(source, headers, (m_timeoutMs + 999) / 1000);
}

void MediaRouting::setSourceHeaders(const QByteArray &uri, const HttpHeaders &headers)
{
    QMutexLocker lock(&m_mutex);
    m_sourceHeaders.insert(uri, headers);
}

void MediaRouting::dropSourceHeaders(const Route &route)
{
    QList<QByteArray> addresses = route.earlier;
    addresses.append(route.uri);
    for (const QByteArray &uri : std::as_const(addresses)) {
        bool used = false; // another item reads the same address
        for (const Route &r : std::as_const(m_routes))
            used = used || (r.direct && (r.uri == uri || r.earlier.contains(uri)));
        if (!used) {
            QMutexLocker lock(&m_mutex);
            m_sourceHeaders.remove(uri);
        }
    }
}

} // namespace lirra::platform::audio
