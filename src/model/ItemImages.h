#pragma once

// Item image addresses for display: the server URL, "/Items/<id>/Images/<kind>" and the four query
// items fillHeight, fillWidth, quality=96 and v=<tag>. They carry no token.

#include "api/ItemRecords.h"

#include <QUrl>
#include <optional>

namespace lirra {

class JellyfinClient;

// Any path of the server URL stays in front of the image path; any query it had is replaced.
// Absent when no valid address can be formed.
std::optional<QUrl> itemImageURL(const QUrl &serverURL, const QString &itemId, const QString &imageKind, int size,
                                 const QString &tag);

// The "Primary" artwork of an item; absent when it has no "Primary" image tag.
std::optional<QUrl> primaryImageURL(const QUrl &serverURL, const BaseItemDto &item, int size);

// The client's server URL (only that is read of the client).
const QUrl &serverURLOf(const JellyfinClient &client);

} // namespace lirra
