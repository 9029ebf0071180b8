#pragma once

// The network side of every QML Image: a disk cache whose entries are used for 30 days
// whatever the server's cache headers say, and each server's custom headers on every request.
// QML creates one access manager per loader thread through the factory, so everything
// reachable from create() is thread-safe.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QPair>
#include <QQmlNetworkAccessManagerFactory>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>

namespace lirra {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;
// Gives the custom headers of the server a URL belongs to (lirra::CustomHeaders::headersFor);
// called on loader threads.
using HeaderProvider = std::function<HeaderList(const QUrl &)>;

class ImageDiskCache : public QNetworkDiskCache
{
    Q_OBJECT
public:
    static constexpr std::chrono::seconds defaultMaxAge{std::chrono::hours(24 * 30)};

    explicit ImageDiskCache(const QString &directory, QObject *parent = nullptr);

    std::chrono::seconds maxAge() const { return m_maxAge; }
    void setMaxAge(std::chrono::seconds age) { m_maxAge = age; }

    // An entry past its expiry is dropped and reported as absent.
    QNetworkCacheMetaData metaData(const QUrl &url) override;
    // Images are kept for maxAge from the moment they are stored, whatever the server's
    // Cache-Control, Expires or Pragma say.
    // An image answer is held in memory until it is complete and kept only when it decodes: a
    // proxy's page sent as "image/jpeg" would otherwise stand in for the cover for 30 days.
    QIODevice *prepare(const QNetworkCacheMetaData &metaData) override;
    void insert(QIODevice *device) override;
    bool remove(const QUrl &url) override;

private:
    struct Pending;
    std::chrono::seconds m_maxAge = defaultMaxAge;
    QHash<QIODevice *, std::shared_ptr<Pending>> m_pending;
};

class ImageNetworkAccessManager : public QNetworkAccessManager
{
    Q_OBJECT
public:
    ImageNetworkAccessManager(HeaderProvider headers, QObject *parent = nullptr);

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *outgoingData) override;

private:
    HeaderProvider m_headers;
};

class ImageNetworkAccessManagerFactory : public QQmlNetworkAccessManagerFactory
{
public:
    // An empty directory means defaultCacheDirectory(); an empty provider sends no extra headers.
    explicit ImageNetworkAccessManagerFactory(QString cacheDirectory = {}, HeaderProvider headers = {});

    QNetworkAccessManager *create(QObject *parent) override;

    QString cacheDirectory() const { return m_directory; }
    // "<cache location>/images".
    static QString defaultCacheDirectory();

private:
    QString m_directory;
    HeaderProvider m_headers;
};

} // namespace lirra
