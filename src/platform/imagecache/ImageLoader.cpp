#include "ImageLoader.h"

#include "api/SameOriginRedirects.h"

#include <QBuffer>
#include <QDateTime>
#include <QImageReader>
#include <QNetworkRequest>
#include <QStandardPaths>

namespace lirra {

namespace {
constexpr qint64 kMaxCacheBytes = 200LL * 1024 * 1024;

bool isImage(const QNetworkCacheMetaData &metaData)
{
    for (const auto &h : metaData.rawHeaders()) {
        if (h.first.compare("content-type", Qt::CaseInsensitive) == 0)
            return h.second.trimmed().toLower().startsWith("image/");
    }
    return false;
}
bool decodesAsImage(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return reader.canRead() && !reader.read().isNull();
}
} // namespace

struct ImageDiskCache::Pending {
    QNetworkCacheMetaData metaData;
    QBuffer body;
};

ImageDiskCache::ImageDiskCache(const QString &directory, QObject *parent)
    : QNetworkDiskCache(parent)
{
    setCacheDirectory(directory);
    setMaximumCacheSize(kMaxCacheBytes);
}

QNetworkCacheMetaData ImageDiskCache::metaData(const QUrl &url)
{
    QNetworkCacheMetaData meta = QNetworkDiskCache::metaData(url);
    if (!meta.isValid())
        return meta;
    const QDateTime expires = meta.expirationDate();
    if (!expires.isValid() || expires <= QDateTime::currentDateTimeUtc()) {
        remove(url);
        return {};
    }
    return meta;
}

QIODevice *ImageDiskCache::prepare(const QNetworkCacheMetaData &metaData)
{
    const int status = metaData.attributes().value(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200 || !isImage(metaData))
        return QNetworkDiskCache::prepare(metaData);

    QNetworkCacheMetaData kept = metaData;
    QNetworkCacheMetaData::RawHeaderList headers;
    for (const auto &h : metaData.rawHeaders()) {
        const QByteArray name = h.first.toLower();
        // The entry's lifetime is ours; the server's freshness rules would make the loader
        // revalidate or skip the cache.
        if (name == "cache-control" || name == "expires" || name == "pragma" || name == "age")
            continue;
        headers.append(h);
    }
    kept.setRawHeaders(headers);
    kept.setSaveToDisk(true);
    kept.setExpirationDate(QDateTime::currentDateTimeUtc().addSecs(m_maxAge.count()));
    auto pending = std::make_shared<Pending>();
    pending->metaData = kept;
    pending->body.open(QIODevice::ReadWrite);
    m_pending.insert(&pending->body, pending);
    return &pending->body;
}

void ImageDiskCache::insert(QIODevice *device)
{
    const std::shared_ptr<Pending> pending = m_pending.take(device);
    if (!pending) {
        QNetworkDiskCache::insert(device);
        return;
    }
    const QByteArray bytes = pending->body.data();
    if (!decodesAsImage(bytes))
        return;
    QIODevice *target = QNetworkDiskCache::prepare(pending->metaData);
    if (!target)
        return;
    if (target->write(bytes) != bytes.size()) {
        QNetworkDiskCache::remove(pending->metaData.url());
        return;
    }
    QNetworkDiskCache::insert(target);
}

bool ImageDiskCache::remove(const QUrl &url)
{
    // Also cancels an answer still being received for the address.
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (it.value()->metaData.url() == url)
            it = m_pending.erase(it);
        else
            ++it;
    }
    return QNetworkDiskCache::remove(url);
}

ImageNetworkAccessManager::ImageNetworkAccessManager(HeaderProvider headers, QObject *parent)
    : QNetworkAccessManager(parent)
    , m_headers(std::move(headers))
{
}

QNetworkReply *ImageNetworkAccessManager::createRequest(Operation op, const QNetworkRequest &request,
                                                        QIODevice *outgoingData)
{
    QNetworkRequest req(request);
    if (m_headers) {
        for (const auto &[name, value] : m_headers(req.url()))
            req.setRawHeader(name, value);
    }
    // A stored image is used as it stands until it expires; no revalidation round trip.
    if (op == GetOperation && !request.attribute(QNetworkRequest::CacheLoadControlAttribute).isValid())
        req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    return QNetworkAccessManager::createRequest(op, req, outgoingData);
}

ImageNetworkAccessManagerFactory::ImageNetworkAccessManagerFactory(QString cacheDirectory, HeaderProvider headers)
    : m_directory(cacheDirectory.isEmpty() ? defaultCacheDirectory() : std::move(cacheDirectory))
    , m_headers(std::move(headers))
{
}

QString ImageNetworkAccessManagerFactory::defaultCacheDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/images");
}

QNetworkAccessManager *ImageNetworkAccessManagerFactory::create(QObject *parent)
{
    auto *nam = new ImageNetworkAccessManager(m_headers, parent);
    nam->setCache(new ImageDiskCache(m_directory, nam));
    followRedirectsOnSameOriginOnly(*nam);
    return nam;
}

} // namespace lirra
