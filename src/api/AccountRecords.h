#pragma once

// The small records of sign-in, the server's public information, playlist editing and lyrics.
// Times are ticks of 100 ns.

#include "ItemRecords.h"

namespace lirra {

// Answer of "/System/Info/Public"; both fields may be absent, so any object decodes.
struct PublicSystemInfo {
    std::optional<QString> ServerName;
    std::optional<QString> Version;

    static const json::Fields<PublicSystemInfo> &jsonFields();
};

// Body of "/Users/AuthenticateByName".
struct AuthReqBody {
    QString Username;
    QString Pw;

    static const json::Fields<AuthReqBody> &jsonFields();
};

// Answer of both sign-in requests.
struct AuthenticationResult {
    lirra::User User;
    QString AccessToken;

    static const json::Fields<AuthenticationResult> &jsonFields();
};

// Answer of "/QuickConnect/Initiate" and of each poll of "/QuickConnect/Connect".
struct QuickConnectResult {
    bool Authenticated = false;
    QString Secret;
    QString Code;

    static const json::Fields<QuickConnectResult> &jsonFields();
};

// Body of "/Users/AuthenticateWithQuickConnect".
struct QuickConnectDto {
    QString Secret;

    static const json::Fields<QuickConnectDto> &jsonFields();
};

// Body of "/Playlists" (create).
struct CreatePlaylistDto {
    std::optional<QString> Name;
    std::optional<QStringList> Ids;
    std::optional<QString> UserId;
    std::optional<QString> MediaType;
    std::optional<bool> IsPublic;

    static const json::Fields<CreatePlaylistDto> &jsonFields();
};

// Body of "/Playlists/<id>" (rename, visibility). Only ever written.
struct UpdatePlaylistDto {
    QString Name;
    bool IsPublic = false;

    static const json::Fields<UpdatePlaylistDto> &jsonFields();
};

// Answer of "/Playlists/<id>".
struct PlaylistDto {
    std::optional<bool> OpenAccess;

    static const json::Fields<PlaylistDto> &jsonFields();
};

struct LyricLineCue {
    qint64 Position = 0;    // character position in the line's text, kept as received
    qint64 EndPosition = 0; // exclusive
    qint64 Start = 0;
    std::optional<qint64> End;

    static const json::Fields<LyricLineCue> &jsonFields();
};

// One line of lyrics; also the element of the stored lyric files.
struct LyricLine {
    QString Text;
    std::optional<qint64> Start; // absent for lyrics without timing
    std::optional<QList<LyricLineCue>> Cues;

    static const json::Fields<LyricLine> &jsonFields();
};

// Answer of "/Audio/<id>/Lyrics".
struct LyricDto {
    QList<LyricLine> Lyrics;

    static const json::Fields<LyricDto> &jsonFields();
};

} // namespace lirra
