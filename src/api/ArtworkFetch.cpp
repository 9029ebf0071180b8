#include "ArtworkFetch.h"

#include "CustomHeaders.h"
#include "SameOriginRedirects.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkRequest>

#include <memory>

namespace lirra {

QCoro::Task<ArtworkAnswer> fetchArtworkAnswer(QNetworkAccessManager &network, QUrl url, int timeoutMs)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    followRedirectsOnSameOriginOnly(request);
    CustomHeaders::apply(request);
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    co_await qCoro(reply.get()).waitForFinished();

    ArtworkAnswer answer;
    answer.finished = reply->isFinished();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid())
        answer.status = status.toInt();
    answer.error = reply->error();
    answer.body = reply->readAll();
    co_return answer;
}

} // namespace lirra
