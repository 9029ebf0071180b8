#pragma once

class QNetworkAccessManager;
class QNetworkRequest;

namespace lirra {

// Requests to a server carry its token or password and the user's custom headers (often a
// proxy's secret): a redirect is followed only to the same scheme, host and port, so none of
// them ever reaches another origin.
void followRedirectsOnSameOriginOnly(QNetworkAccessManager &network);
void followRedirectsOnSameOriginOnly(QNetworkRequest &request);

} // namespace lirra
