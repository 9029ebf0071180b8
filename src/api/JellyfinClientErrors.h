#pragma once

#include "LirraError.h"

namespace lirra {

// The client's own failures; each carries its localized description as message().
class JellyfinClientErrors : public lirra::Error
{
public:
    enum class Case {
        authorizationFailure, // "Incorrect username or password"
        notFound,             // "Not Found"
        notJellyfinServer,    // "No Jellyfin server answered at this address. ..."
    };

    explicit JellyfinClientErrors(Case which);

    Case which() const { return m_case; }
    static QString description(Case which);

    static JellyfinClientErrors authorizationFailure() { return JellyfinClientErrors(Case::authorizationFailure); }
    static JellyfinClientErrors notFound() { return JellyfinClientErrors(Case::notFound); }
    static JellyfinClientErrors notJellyfinServer() { return JellyfinClientErrors(Case::notJellyfinServer); }

    friend bool operator==(const JellyfinClientErrors &a, Case b) { return a.m_case == b; }

private:
    Case m_case;
};

// A playlist edit named an entry the playlist does not hold (it was removed or moved elsewhere
// since the playlist was read); nothing was changed.
class PlaylistEntryError : public lirra::Error
{
public:
    explicit PlaylistEntryError(QString entryId);

    const QString &entryId() const { return m_entryId; }

private:
    QString m_entryId;
};

} // namespace lirra
