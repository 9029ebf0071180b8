#include "ItemImages.h"

#include "api/HTTPClient.h"
#include "api/JellyfinClient.h"

namespace lirra {

std::optional<QUrl> itemImageURL(const QUrl &serverURL, const QString &itemId, const QString &imageKind, int size,
                                 const QString &tag)
{
    const QString n = QString::number(size);
    const QUrl url = HTTPClient::makeURL(serverURL,
                                         QStringLiteral("/Items/") + HTTPClient::pathSegment(itemId) +
                                             QStringLiteral("/Images/") + imageKind,
                                         {{QStringLiteral("fillHeight"), n},
                                          {QStringLiteral("fillWidth"), n},
                                          {QStringLiteral("quality"), QStringLiteral("96")},
                                          {QStringLiteral("v"), tag}});
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    return url;
}

std::optional<QUrl> primaryImageURL(const QUrl &serverURL, const BaseItemDto &item, int size)
{
    if (!item.ImageTags)
        return std::nullopt;
    const auto tag = item.ImageTags->constFind(QStringLiteral("Primary"));
    if (tag == item.ImageTags->constEnd())
        return std::nullopt;
    return itemImageURL(serverURL, item.Id, QStringLiteral("Primary"), size, *tag);
}

const QUrl &serverURLOf(const JellyfinClient &client)
{
    return client.config().serverURL;
}

} // namespace lirra
