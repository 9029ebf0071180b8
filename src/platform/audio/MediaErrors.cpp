#include "MediaErrors.h"

#include <QRegularExpression>

#include <gst/gst.h>

namespace lirra::platform::audio {

namespace {

bool hasProperty(gpointer object, const char *name)
{
    return g_object_class_find_property(G_OBJECT_GET_CLASS(object), name) != nullptr;
}

MediaFault::Domain domainOf(const GError *error)
{
    if (!error)
        return MediaFault::Domain::Other;
    if (error->domain == GST_CORE_ERROR)
        return MediaFault::Domain::Core;
    if (error->domain == GST_LIBRARY_ERROR)
        return MediaFault::Domain::Library;
    if (error->domain == GST_RESOURCE_ERROR)
        return MediaFault::Domain::Resource;
    if (error->domain == GST_STREAM_ERROR)
        return MediaFault::Domain::Stream;
    return MediaFault::Domain::Other;
}

QString domainName(MediaFault::Domain d)
{
    switch (d) {
    case MediaFault::Domain::Core: return QStringLiteral("core");
    case MediaFault::Domain::Library: return QStringLiteral("library");
    case MediaFault::Domain::Resource: return QStringLiteral("resource");
    case MediaFault::Domain::Stream: return QStringLiteral("stream");
    case MediaFault::Domain::Other: break;
    }
    return QStringLiteral("other");
}

} // namespace

QString MediaFault::logText() const
{
    return QStringLiteral("%1 error %2 from %3 (HTTP %4)").arg(domainName(domain)).arg(code).arg(elementName).arg(httpStatus);
}

MediaFault MediaErrors::read(GstMessage *message)
{
    MediaFault fault;
    GError *error = nullptr;
    gchar *debug = nullptr;
    gst_message_parse_error(message, &error, &debug);
    fault.domain = domainOf(error);
    fault.code = error ? error->code : 0;

    GstObject *src = GST_MESSAGE_SRC(message);
    if (src) {
        fault.elementName = QString::fromUtf8(GST_OBJECT_NAME(src));
        if (GST_IS_ELEMENT(src) && GST_OBJECT_FLAG_IS_SET(src, GST_ELEMENT_FLAG_SOURCE))
            fault.fromSourceElement = true;
        if (hasProperty(src, "location")) {
            gchar *location = nullptr;
            g_object_get(src, "location", &location, nullptr);
            const QUrl url = QUrl::fromEncoded(QByteArray(location ? location : ""));
            if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
                fault.requestUrl = url;
            g_free(location);
        }
    }

    const GstStructure *details = nullptr;
    gst_message_parse_error_details(message, &details);
    guint status = 0;
    if (details && gst_structure_get_uint(details, "http-status-code", &status))
        fault.httpStatus = int(status);
    if (!fault.httpStatus && debug) {
        static const QRegularExpression re(QStringLiteral("\\((\\d{3})\\), URL"));
        const auto m = re.match(QString::fromUtf8(debug));
        if (m.hasMatch())
            fault.httpStatus = m.captured(1).toInt();
    }
    if (fault.isRedirect() && details) {
        const gchar *location = gst_structure_get_string(details, "http-redirect-uri");
        if (location && *location && g_strcmp0(location, "(NULL)") != 0) {
            const QUrl target = QUrl::fromEncoded(QByteArray(location));
            fault.redirectTarget = fault.requestUrl.isValid() ? fault.requestUrl.resolved(target) : target;
        }
    }
    if (error)
        g_error_free(error);
    g_free(debug);
    return fault;
}

QUrl MediaErrors::redirectLocation(GstMessage *message)
{
    if (GST_MESSAGE_TYPE(message) != GST_MESSAGE_ELEMENT)
        return {};
    const GstStructure *s = gst_message_get_structure(message);
    if (!s || !gst_structure_has_name(s, "http-headers"))
        return {};
    guint status = 0;
    if (!gst_structure_get_uint(s, "http-status-code", &status) || status < 300 || status >= 400)
        return {};
    GstStructure *response = nullptr;
    if (!gst_structure_get(s, "response-headers", GST_TYPE_STRUCTURE, &response, nullptr) || !response)
        return {};
    QUrl target;
    for (int i = 0; i < gst_structure_n_fields(response); ++i) {
        const gchar *name = gst_structure_nth_field_name(response, i);
        if (g_ascii_strcasecmp(name, "Location") != 0)
            continue;
        if (const gchar *value = gst_structure_get_string(response, name))
            target = QUrl::fromEncoded(QByteArray(value));
    }
    gst_structure_free(response);
    const gchar *uri = gst_structure_get_string(s, "uri");
    if (target.isValid() && uri)
        target = QUrl::fromEncoded(QByteArray(uri)).resolved(target);
    return target;
}

QString MediaErrors::describe(const MediaFault &fault, bool local)
{
    const int status = fault.httpStatus;
    if (fault.isRedirect())
        return fault.redirectTarget.isValid() ? redirectedElsewhere() : generic();
    if (status == 401 || status == 403)
        return QStringLiteral("The server refused access to this track (HTTP %1).").arg(status);
    if (status == 404)
        return QStringLiteral("The server could not find this track (HTTP 404).");
    if (status >= 400)
        return QStringLiteral("The server could not deliver this track (HTTP %1).").arg(status);
    const QString brokeOff = QStringLiteral("The connection to the server broke off while loading this track.");
    // A network source that gives up mid-stream reports a flow error: the connection broke.
    if (!local && status == 0 && fault.fromSourceElement && fault.domain == MediaFault::Domain::Stream)
        return brokeOff;
    switch (fault.domain) {
    case MediaFault::Domain::Resource:
        switch (fault.code) {
        case GST_RESOURCE_ERROR_NOT_FOUND:
            return local ? missingFile() : QStringLiteral("The server could not find this track.");
        case GST_RESOURCE_ERROR_NOT_AUTHORIZED:
            return QStringLiteral("The server refused access to this track.");
        case GST_RESOURCE_ERROR_OPEN_WRITE:
        case GST_RESOURCE_ERROR_BUSY:
        case GST_RESOURCE_ERROR_SETTINGS:
            return QStringLiteral("The audio output could not be opened.");
        default:
            return local ? QStringLiteral("The audio file of this track could not be read.") : brokeOff;
        }
    case MediaFault::Domain::Stream:
        switch (fault.code) {
        case GST_STREAM_ERROR_DECODE:
        case GST_STREAM_ERROR_DEMUX:
        case GST_STREAM_ERROR_FAILED:
            return QStringLiteral("The audio data of this track is damaged.");
        default:
            return QStringLiteral("This track is not in an audio format that can be played.");
        }
    case MediaFault::Domain::Core:
        if (fault.code == GST_CORE_ERROR_MISSING_PLUGIN)
            return QStringLiteral("This track is not in an audio format that can be played.");
        break;
    default:
        break;
    }
    return generic();
}

bool MediaErrors::mayBeTheServer(const MediaFault &fault, bool local)
{
    if (local || fault.isRedirect())
        return false;
    // Below 100: the HTTP library's own codes for a connection that failed.
    if (fault.httpStatus >= 100)
        return fault.httpStatus >= 500;
    switch (fault.domain) {
    case MediaFault::Domain::Resource:
        return fault.code != GST_RESOURCE_ERROR_NOT_FOUND && fault.code != GST_RESOURCE_ERROR_NOT_AUTHORIZED
            && fault.code != GST_RESOURCE_ERROR_OPEN_WRITE && fault.code != GST_RESOURCE_ERROR_BUSY
            && fault.code != GST_RESOURCE_ERROR_SETTINGS;
    case MediaFault::Domain::Stream:
        // A network source that gives up reports a flow error; a demuxer or decoder, the data.
        return fault.fromSourceElement;
    default:
        return false;
    }
}

QString MediaErrors::generic()
{
    return QStringLiteral("This track could not be played.");
}

QString MediaErrors::missingFile()
{
    return QStringLiteral("The audio file of this track is missing.");
}

QString MediaErrors::incompletePackage()
{
    return QStringLiteral("The downloaded copy of this track is incomplete.");
}

QString MediaErrors::endedEarly()
{
    return QStringLiteral("This track ended early: its audio data is incomplete.");
}

QString MediaErrors::noAnswerInTime()
{
    return QStringLiteral("The server did not answer in time for this track.");
}

QString MediaErrors::redirectedElsewhere()
{
    return QStringLiteral("The server sent this track to another server. It is not followed there, so your sign-in "
                          "and custom headers stay with your server.");
}

QString MediaErrors::tooManyRedirects()
{
    return QStringLiteral("The server sent this track from one address to the next too many times.");
}

} // namespace lirra::platform::audio
