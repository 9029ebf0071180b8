#pragma once

// The network side of every QML Image: a disk cache whose entries are used for 30 days
// whatever the server's cache headers say, and each server's custom headers on every request.
// QML creates one access manager per loader thread through the factory, so everything
// reachable from create() is thread-safe.

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QPair>
#include <QQmlNetworkAccessManagerFactory>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>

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
    QIODevice *prepare(const QNetworkCacheMetaData &metaData) override;

private:
    std::chrono::seconds m_maxAge = defaultMaxAge;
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
