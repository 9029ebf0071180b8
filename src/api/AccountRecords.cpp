#include "AccountRecords.h"

namespace lirra {

const json::Fields<PublicSystemInfo> &PublicSystemInfo::jsonFields()
{
    static const json::Fields<PublicSystemInfo> f{
        {"ServerName", &PublicSystemInfo::ServerName}, {"Version", &PublicSystemInfo::Version}};
    return f;
}

const json::Fields<AuthReqBody> &AuthReqBody::jsonFields()
{
    static const json::Fields<AuthReqBody> f{{"Username", &AuthReqBody::Username}, {"Pw", &AuthReqBody::Pw}};
    return f;
}

const json::Fields<AuthenticationResult> &AuthenticationResult::jsonFields()
{
    static const json::Fields<AuthenticationResult> f{
        {"User", &AuthenticationResult::User}, {"AccessToken", &AuthenticationResult::AccessToken}};
    return f;
}

const json::Fields<QuickConnectResult> &QuickConnectResult::jsonFields()
{
    static const json::Fields<QuickConnectResult> f{
        {"Authenticated", &QuickConnectResult::Authenticated},
        {"Secret", &QuickConnectResult::Secret},
        {"Code", &QuickConnectResult::Code},
    };
    return f;
}

const json::Fields<QuickConnectDto> &QuickConnectDto::jsonFields()
{
    static const json::Fields<QuickConnectDto> f{{"Secret", &QuickConnectDto::Secret}};
    return f;
}

const json::Fields<CreatePlaylistDto> &CreatePlaylistDto::jsonFields()
{
    static const json::Fields<CreatePlaylistDto> f{
        {"Name", &CreatePlaylistDto::Name},         {"Ids", &CreatePlaylistDto::Ids},
        {"UserId", &CreatePlaylistDto::UserId},     {"MediaType", &CreatePlaylistDto::MediaType},
        {"IsPublic", &CreatePlaylistDto::IsPublic},
    };
    return f;
}

const json::Fields<UpdatePlaylistDto> &UpdatePlaylistDto::jsonFields()
{
    static const json::Fields<UpdatePlaylistDto> f{
        {"Name", &UpdatePlaylistDto::Name}, {"IsPublic", &UpdatePlaylistDto::IsPublic}};
    return f;
}

const json::Fields<PlaylistDto> &PlaylistDto::jsonFields()
{
    static const json::Fields<PlaylistDto> f{{"OpenAccess", &PlaylistDto::OpenAccess}};
    return f;
}

const json::Fields<LyricLineCue> &LyricLineCue::jsonFields()
{
    static const json::Fields<LyricLineCue> f{
        {"Position", &LyricLineCue::Position},
        {"EndPosition", &LyricLineCue::EndPosition},
        {"Start", &LyricLineCue::Start},
        {"End", &LyricLineCue::End},
    };
    return f;
}

const json::Fields<LyricLine> &LyricLine::jsonFields()
{
    static const json::Fields<LyricLine> f{
        {"Text", &LyricLine::Text}, {"Start", &LyricLine::Start}, {"Cues", &LyricLine::Cues}};
    return f;
}

const json::Fields<LyricDto> &LyricDto::jsonFields()
{
    static const json::Fields<LyricDto> f{{"Lyrics", &LyricDto::Lyrics}};
    return f;
}

} // namespace lirra
