#pragma once

#include <QNetworkReply>

class QNetworkAccessManager;
class QNetworkRequest;

namespace lirra {

// Requests to a server carry its token or password and the user's custom headers (often a
// proxy's secret): a redirect is followed only to the same scheme, host and port, so none of
// them ever reaches another origin.
void followRedirectsOnSameOriginOnly(QNetworkAccessManager &network);
void followRedirectsOnSameOriginOnly(QNetworkRequest &request);

// A reply that ended on a redirect the policy did not follow (its status is the 3xx).
bool isRefusedRedirect(QNetworkReply::NetworkError error);

} // namespace lirra
