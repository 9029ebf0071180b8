#include "SameOriginRedirects.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>

namespace lirra {

void followRedirectsOnSameOriginOnly(QNetworkAccessManager &network)
{
    network.setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

void followRedirectsOnSameOriginOnly(QNetworkRequest &request)
{
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
}

bool isRefusedRedirect(QNetworkReply::NetworkError error)
{
    return error == QNetworkReply::InsecureRedirectError || error == QNetworkReply::TooManyRedirectsError;
}

} // namespace lirra
