#pragma once

// What a GStreamer error means for the user. GStreamer's own texts and debug strings carry the
// address with its token, so none of them is passed on: a fault is read into plain fields, and
// the message shown is made from those.

#include <QString>
#include <QUrl>

typedef struct _GstMessage GstMessage;

namespace lirra::platform::audio {

struct MediaFault {
    enum class Domain { Core, Library, Resource, Stream, Other };
    Domain domain = Domain::Other;
    int code = 0;        // the GError code within its domain
    int httpStatus = 0;  // 0 when no HTTP status is known
    QUrl redirectTarget; // for a 3xx: where the server sent the request, resolved against it
    QUrl requestUrl;     // the address the failing element asked for, when it is an HTTP source
    bool fromSourceElement = false;
    QString elementName;

    bool isRedirect() const { return httpStatus >= 300 && httpStatus < 400; }
    // For logs: domain, code, element and status; never an address or a server's text.
    QString logText() const;
};

class MediaErrors
{
public:
    // Reads an error message; the message stays owned by the caller.
    static MediaFault read(GstMessage *error);
    // The target of a redirect an HTTP source was answered with, from the "http-headers"
    // element message it posts before its error (the error itself does not always name it),
    // resolved against the request; empty for any other message.
    static QUrl redirectLocation(GstMessage *message);
    // A readable message without addresses or secrets.
    static QString describe(const MediaFault &fault, bool local);
    // Whether the server or the network may be to blame rather than the track: no HTTP answer
    // at all, a connection that broke, or a server error; not a refusal, a missing item, a
    // redirect or damaged data.
    static bool mayBeTheServer(const MediaFault &fault, bool local);

    static QString generic();
    static QString missingFile();
    static QString incompletePackage();
    static QString endedEarly();
    static QString noAnswerInTime();
    static QString redirectedElsewhere();
    static QString tooManyRedirects();
};

} // namespace lirra::platform::audio
