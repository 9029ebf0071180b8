#include "JellyfinClient.h"

#include "JellyfinClientPrivate.h"

Q_LOGGING_CATEGORY(lcJellyfinClient, "lirra.api.JellyfinClient")

namespace lirra {

using namespace client_detail;

JellyfinClient::JellyfinClient(Configuration config, User user, QString accessToken,
                               std::optional<QString> serverVersion)
{
    auto shared = std::make_shared<Shared>();
    shared->config = std::move(config);
    shared->user = std::move(user);
    shared->accessToken = std::move(accessToken);
    shared->serverVersion = std::move(serverVersion);
    // The hook keeps its own copies, so it never reaches back into the client.
    shared->http = std::make_unique<HTTPClient>(
        shared->config.serverURL,
        [config = shared->config, token = shared->accessToken](QNetworkRequest &request) {
            applyHeaders(request, config, token);
        });
    d = std::move(shared);
}

const JellyfinClient::Configuration &JellyfinClient::config() const
{
    return d->config;
}

const JellyfinClient::User &JellyfinClient::user() const
{
    return d->user;
}

const QString &JellyfinClient::accessToken() const
{
    return d->accessToken;
}

const std::optional<QString> &JellyfinClient::serverVersion() const
{
    return d->serverVersion;
}

const HTTPClient &JellyfinClient::httpClient() const
{
    return *d->http;
}

JellyfinClient JellyfinClient::withRequestGroup(std::shared_ptr<RequestGroup> group) const
{
    auto shared = std::make_shared<Shared>();
    shared->config = d->config;
    shared->user = d->user;
    shared->accessToken = d->accessToken;
    shared->serverVersion = d->serverVersion;
    shared->http = std::make_unique<HTTPClient>(*d->http, std::move(group));
    JellyfinClient client;
    client.d = std::move(shared);
    return client;
}

std::optional<int> JellyfinClient::majorVersion(const std::optional<QString> &version)
{
    if (!version)
        return std::nullopt;
    const QStringList pieces = version->split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return std::nullopt;
    const QString &first = pieces.first();
    // Decimal digits only: QString::toInt would also take a sign or surrounding spaces.
    for (QChar c : first) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    const int major = first.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return major;
}

std::optional<int> JellyfinClient::serverMajorVersion() const
{
    return majorVersion(d->serverVersion);
}

// ---- headers ---------------------------------------------------------------------------------

QString JellyfinClient::authorizationHeader(const Configuration &config, const std::optional<QString> &token)
{
    auto field = [](QLatin1StringView name, const QString &value) {
        return QString(name) + QLatin1String("=\"") + value + QLatin1Char('"');
    };
    QStringList fields{field(QLatin1String("Client"), config.client), field(QLatin1String("Device"), config.device),
                       field(QLatin1String("DeviceId"), config.deviceId),
                       field(QLatin1String("Version"), config.version)};
    if (token)
        fields.append(field(QLatin1String("Token"), *token));
    return QLatin1String("MediaBrowser ") + fields.join(QLatin1Char(','));
}

namespace {

void setAccept(QNetworkRequest &request)
{
    request.setRawHeader(QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json"));
}

void setContentType(QNetworkRequest &request)
{
    request.setRawHeader(QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json"));
}

// A custom "Authorization" (a proxy's own login) goes as set: joined with the client's value the
// server would read no token. The client's value then travels in "X-Emby-Authorization", which
// the server reads too.
void addAuthorization(QNetworkRequest &request, const QString &value)
{
    const QByteArray name = QByteArrayLiteral("Authorization");
    const bool custom = !request.rawHeader(name).isEmpty();
    request.setRawHeader(custom ? QByteArrayLiteral("X-Emby-Authorization") : name, value.toUtf8());
}

} // namespace

void JellyfinClient::applyHeaders(QNetworkRequest &request, const Configuration &config, const QString &token)
{
    setAccept(request);
    setContentType(request);
    addAuthorization(request, authorizationHeader(config, token));
}

void JellyfinClient::applyJSONHeaders(QNetworkRequest &request, const Configuration &config)
{
    setAccept(request);
    setContentType(request);
    addAuthorization(request, authorizationHeader(config, std::nullopt));
}

void JellyfinClient::applyPublicHeaders(QNetworkRequest &request, const Configuration &config)
{
    setAccept(request);
    addAuthorization(request, authorizationHeader(config, std::nullopt));
}

void JellyfinClient::applyTokenHeaders(QNetworkRequest &request, const Configuration &config, const QString &token)
{
    setAccept(request);
    addAuthorization(request, authorizationHeader(config, token));
}

// ---- addresses -------------------------------------------------------------------------------

QUrl JellyfinClient::streamURL(const QString &itemId, bool transcode, int audioBitRate,
                               const QString &playSessionId) const
{
    if (!transcode) {
        return HTTPClient::makeURL(d->config.serverURL, QLatin1String("/Items/") + seg(itemId) + QLatin1String("/File"),
                                   {{QStringLiteral("ApiKey"), d->accessToken}});
    }
    return HTTPClient::makeURL(d->config.serverURL, QLatin1String("/Audio/") + seg(itemId) + QLatin1String("/main.m3u8"),
                               {
                                   {QStringLiteral("ApiKey"), d->accessToken},
                                   {QStringLiteral("audioCodec"), "aac"},
                                   {QStringLiteral("audioBitRate"), QString::number(audioBitRate)},
                                   {QStringLiteral("audioSampleRate"), "44100"},
                                   {QStringLiteral("deviceId"), d->config.deviceId},
                                   {QStringLiteral("playSessionId"), playSessionId},
                                   {QStringLiteral("segmentContainer"), "mp4"},
                               });
}

std::optional<QUrl> JellyfinClient::userImageURL(int size) const
{
    if (!d->user.PrimaryImageTag)
        return std::nullopt;
    const QUrl url = HTTPClient::makeURL(d->config.serverURL,
                                         QLatin1String("/Users/") + seg(d->user.Id) + QLatin1String("/Images/Primary"),
                                         {
                                             {QStringLiteral("fillHeight"), QString::number(size)},
                                             {QStringLiteral("fillWidth"), QString::number(size)},
                                             {QStringLiteral("quality"), "96"},
                                             {QStringLiteral("v"), *d->user.PrimaryImageTag},
                                         });
    if (!url.isValid())
        return std::nullopt;
    return url;
}

} // namespace lirra
