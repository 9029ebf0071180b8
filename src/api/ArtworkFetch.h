#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QNetworkReply>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;

namespace lirra {

// What came back for an artwork address; each caller decides what counts as an image.
struct ArtworkAnswer {
    bool finished = false;
    // Absent when no HTTP answer came (a network failure, a time-out, a local file).
    std::optional<int> status;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
};

// Loads an artwork address with the server's custom headers and a time-out; a redirect stays on
// the same origin so the headers never reach another host.
QCoro::Task<ArtworkAnswer> fetchArtworkAnswer(QNetworkAccessManager &network, QUrl url, int timeoutMs);

} // namespace lirra
