#include "JellyfinClientErrors.h"

#include <QCoreApplication>

namespace lirra {

JellyfinClientErrors::JellyfinClientErrors(Case which) : lirra::Error(description(which)), m_case(which) {}

QString JellyfinClientErrors::description(Case which)
{
    switch (which) {
    case Case::authorizationFailure:
        return QCoreApplication::translate("JellyfinClientErrors", "Incorrect username or password");
    case Case::notFound:
        return QCoreApplication::translate("JellyfinClientErrors", "Not Found");
    case Case::notJellyfinServer:
        return QCoreApplication::translate("JellyfinClientErrors",
                                           "No Jellyfin server answered at this address. Check the URL and try again.");
    }
    return {};
}

PlaylistEntryError::PlaylistEntryError(QString entryId)
    : lirra::Error(QCoreApplication::translate(
          "PlaylistEntryError", "This entry is no longer in the playlist. Reload the playlist and try again.")),
      m_entryId(std::move(entryId))
{
}

} // namespace lirra
