#pragma once

// A synchronous HTTP call for the stand-in server's own tests: the server runs on this thread,
// so the call spins the event loop until the answer (or the time-out) arrives.

#include "common/TestSupport.h"
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace lirra::test {

struct HttpAnswer {
    int status = 0; // 0: no HTTP answer
    QByteArray body;
    QByteArray contentType;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    bool timedOut = false;
    QJsonDocument json() const { return QJsonDocument::fromJson(body); }
};

inline HttpAnswer httpCall(QNetworkAccessManager &nam, const QByteArray &method, const QUrl &url,
                           const QList<QPair<QByteArray, QByteArray>> &headers = {}, const QByteArray &body = {},
                           int timeoutMs = 5000)
{
    QNetworkRequest request(url);
    for (const auto &h : headers)
        request.setRawHeader(h.first, h.second);
    QNetworkReply *reply = nam.sendCustomRequest(request, method, body);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    HttpAnswer answer;
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        answer.timedOut = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(lirra::test::scaledTimeout(timeoutMs));
    if (!reply->isFinished())
        loop.exec();
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    answer.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    answer.error = reply->error();
    reply->deleteLater();
    return answer;
}

} // namespace lirra::test
