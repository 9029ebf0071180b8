// JSON forms of the stand-in's items, users and system information, shaped like a real
// Jellyfin server's answers (see ItemJson.h).

#include "ItemJson.h"

#include <QJsonArray>
#include <QJsonValue>

namespace lirra::standin {

namespace {

const QString kBlurHash = QStringLiteral("eQG[;kof00WB%Mj[j[of%MWB00WB~qj[WBj[ayofj[ay00WB%Mj[of");

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

QJsonArray namePairs(const StandinLibrary &lib, const QStringList &ids)
{
    QJsonArray out;
    for (const QString &id : ids) {
        if (const StandinItem *a = lib.item(id))
            out.append(QJsonObject{{s("Name"), a->name}, {s("Id"), a->id}});
    }
    return out;
}

QJsonArray names(const StandinLibrary &lib, const QStringList &ids)
{
    QJsonArray out;
    for (const QString &id : ids) {
        if (const StandinItem *a = lib.item(id))
            out.append(a->name);
    }
    return out;
}

QJsonArray genreItems(const StandinLibrary &lib, const QStringList &genres)
{
    QJsonArray out;
    for (const QString &g : genres)
        out.append(QJsonObject{{s("Name"), g}, {s("Id"), lib.genreId(g)}});
    return out;
}

QString premiereDate(int year)
{
    return QStringLiteral("%1-01-01T00:00:00.0000000Z").arg(year, 4, 10, QLatin1Char('0'));
}

QString typeName(const StandinItem &item)
{
    switch (item.kind) {
    case ItemKind::View: return item.collectionType == QLatin1String("playlists") ? s("ManualPlaylistsFolder") : s("CollectionFolder");
    case ItemKind::Album: return s("MusicAlbum");
    case ItemKind::Artist: return s("MusicArtist");
    case ItemKind::Track: return s("Audio");
    case ItemKind::Playlist: return s("Playlist");
    case ItemKind::Genre: return s("MusicGenre");
    case ItemKind::Collection: return s("BoxSet");
    }
    return s("Folder");
}

QString codecDisplay(const QString &codec)
{
    if (codec == QLatin1String("pcm_s16le"))
        return s("PCM_S16LE");
    return codec.toUpper();
}

QJsonArray mediaStreamsJson(const StandinItem &t, bool withImage)
{
    const QString layout = t.channels == 1 ? s("mono") : t.channels == 2 ? s("stereo") : QStringLiteral("%1.0").arg(t.channels);
    QJsonArray streams;
    streams.append(QJsonObject{
        {s("Codec"), t.codec},
        {s("TimeBase"), QStringLiteral("1/%1").arg(t.sampleRate)},
        {s("VideoRange"), s("Unknown")},
        {s("VideoRangeType"), s("Unknown")},
        {s("AudioSpatialFormat"), s("None")},
        {s("LocalizedDefault"), s("Default")},
        {s("LocalizedExternal"), s("External")},
        {s("DisplayTitle"), codecDisplay(t.codec) + QStringLiteral(" - ") + (layout == QLatin1String("stereo") ? s("Stereo") : layout)},
        {s("IsInterlaced"), false},
        {s("IsAVC"), false},
        {s("ChannelLayout"), layout},
        {s("BitRate"), t.bitRate},
        {s("BitDepth"), 16},
        {s("Channels"), t.channels},
        {s("SampleRate"), t.sampleRate},
        {s("IsDefault"), false},
        {s("IsForced"), false},
        {s("IsHearingImpaired"), false},
        {s("Type"), s("Audio")},
        {s("Index"), 0},
        {s("IsExternal"), false},
        {s("IsTextSubtitleStream"), false},
        {s("SupportsExternalStream"), false},
        {s("Level"), 0},
    });
    if (withImage) {
        // Files with embedded cover art show it as a second stream.
        streams.append(QJsonObject{
            {s("Codec"), s("mjpeg")},
            {s("ColorSpace"), s("bt470bg")},
            {s("TimeBase"), s("1/90000")},
            {s("VideoRange"), s("SDR")},
            {s("VideoRangeType"), s("SDR")},
            {s("AudioSpatialFormat"), s("None")},
            {s("DisplayTitle"), s("MJPEG - SDR")},
            {s("IsInterlaced"), false},
            {s("IsAVC"), false},
            {s("BitDepth"), 8},
            {s("RefFrames"), 1},
            {s("IsDefault"), false},
            {s("IsForced"), false},
            {s("IsHearingImpaired"), false},
            {s("Height"), 600},
            {s("Width"), 600},
            {s("RealFrameRate"), 90000},
            {s("Profile"), s("Baseline")},
            {s("Type"), s("EmbeddedImage")},
            {s("AspectRatio"), s("1:1")},
            {s("Index"), 1},
            {s("IsExternal"), false},
            {s("IsTextSubtitleStream"), false},
            {s("SupportsExternalStream"), false},
            {s("PixelFormat"), s("yuvj420p")},
            {s("Level"), -99},
            {s("IsAnamorphic"), false},
        });
    }
    return streams;
}

QString pathOf(const StandinLibrary &lib, const StandinItem &item)
{
    const StandinItem *view = lib.item(item.viewId);
    const QString root = QStringLiteral("/media/") + (view ? view->name : s("Music"));
    switch (item.kind) {
    case ItemKind::Track: {
        const StandinItem *album = lib.item(item.albumId);
        const QString artist = item.albumArtistIds.isEmpty() ? s("Various Artists")
                                                             : (lib.item(item.albumArtistIds.first()) ? lib.item(item.albumArtistIds.first())->name : s("Unknown"));
        return QStringLiteral("%1/%2/%3/%4 - %5.%6")
            .arg(root, artist, album ? album->name : s("Unknown"))
            .arg(item.indexNumber, 2, 10, QLatin1Char('0'))
            .arg(item.name, item.container);
    }
    case ItemKind::Album: {
        const StandinItem *artist = item.albumArtistIds.isEmpty() ? nullptr : lib.item(item.albumArtistIds.first());
        return root + QLatin1Char('/') + (artist ? artist->name : s("Various Artists")) + QLatin1Char('/') + item.name;
    }
    case ItemKind::View: return QStringLiteral("/config/root/default/") + item.name;
    case ItemKind::Playlist: return QStringLiteral("/config/data/playlists/") + item.name;
    case ItemKind::Collection: return QStringLiteral("/config/data/collections/") + item.name + QStringLiteral(" [boxset]");
    case ItemKind::Artist: return QStringLiteral("/config/metadata/artists/") + item.name;
    case ItemKind::Genre: return QStringLiteral("/config/metadata/MusicGenre/") + item.name;
    }
    return {};
}

} // namespace

QString imageTag(const QString &itemId, const QString &imageType)
{
    return StandinLibrary::deriveId(QStringLiteral("image:") + itemId + QLatin1Char(':') + imageType);
}

QJsonObject userDataJson(const StandinLibrary &lib, const QString &userId, const QString &itemId)
{
    const int plays = lib.playCount(userId, itemId);
    QJsonObject o{
        {s("PlaybackPositionTicks"), 0},
        {s("PlayCount"), plays},
        {s("IsFavorite"), lib.isFavorite(userId, itemId)},
        {s("Played"), plays > 0},
        {s("Key"), itemId},
        {s("ItemId"), itemId},
    };
    const QString last = lib.lastPlayedDate(userId, itemId);
    if (!last.isEmpty())
        o.insert(s("LastPlayedDate"), last);
    return o;
}

QJsonObject itemJson(const StandinLibrary &lib, const StandinItem &item, const QString &userId,
                     const ItemJsonOptions &options)
{
    QJsonObject o{
        {s("Name"), item.name},
        {s("ServerId"), lib.serverId()},
        {s("Id"), item.id},
        {s("Etag"), StandinLibrary::deriveId(QStringLiteral("etag:") + item.id)},
        {s("DateCreated"), dateCreatedText(item)},
        {s("CanDelete"), item.kind == ItemKind::Playlist ? item.ownerUserId == userId : item.kind == ItemKind::Collection},
        {s("CanDownload"), item.kind == ItemKind::Track},
        {s("SortName"), item.sortKey},
        {s("ExternalUrls"), QJsonArray()},
        {s("Path"), pathOf(lib, item)},
        {s("EnableMediaSourceDisplay"), true},
        {s("ChannelId"), QJsonValue::Null},
        {s("Taggable"), false},
        {s("PlayAccess"), s("Full")},
        {s("ProviderIds"), QJsonObject()},
        {s("IsFolder"), item.kind != ItemKind::Track},
        {s("Type"), typeName(item)},
        {s("UserData"), userDataJson(lib, userId, item.id)},
        {s("LocationType"), s("FileSystem")},
        {s("MediaType"), item.kind == ItemKind::Track || item.kind == ItemKind::Playlist ? s("Audio") : s("Unknown")},
        {s("LockedFields"), QJsonArray()},
        {s("LockData"), false},
    };

    QJsonObject imageTags;
    QJsonObject blurHashes;
    if (item.hasPrimaryImage && !(item.kind == ItemKind::Playlist && item.entries.isEmpty())) {
        const QString tag = imageTag(item.id, s("Primary"));
        imageTags.insert(s("Primary"), tag);
        blurHashes.insert(s("Primary"), QJsonObject{{tag, kBlurHash}});
    }
    QJsonArray backdrops;
    if (item.hasBackdrop) {
        const QString tag = imageTag(item.id, s("Backdrop"));
        backdrops.append(tag);
        blurHashes.insert(s("Backdrop"), QJsonObject{{tag, kBlurHash}});
    }
    o.insert(s("ImageTags"), imageTags);
    o.insert(s("BackdropImageTags"), backdrops);

    if (!item.parentId.isEmpty())
        o.insert(s("ParentId"), item.parentId);
    else if (item.kind == ItemKind::View)
        o.insert(s("ParentId"), StandinLibrary::deriveId(s("root folder")));
    if (item.productionYear > 0) {
        o.insert(s("ProductionYear"), item.productionYear);
        o.insert(s("PremiereDate"), premiereDate(item.productionYear));
    }
    if (item.runTimeTicks > 0)
        o.insert(s("RunTimeTicks"), item.runTimeTicks);
    if (item.normalizationGain)
        o.insert(s("NormalizationGain"), *item.normalizationGain);

    switch (item.kind) {
    case ItemKind::View:
        o.insert(s("CollectionType"), item.collectionType);
        o.insert(s("DisplayPreferencesId"), StandinLibrary::deriveId(QStringLiteral("prefs:") + item.id));
        break;
    case ItemKind::Album:
    case ItemKind::Track: {
        o.insert(s("Genres"), QJsonArray::fromStringList(item.genres));
        o.insert(s("GenreItems"), genreItems(lib, item.genres));
        o.insert(s("Artists"), names(lib, item.artistIds));
        o.insert(s("ArtistItems"), namePairs(lib, item.artistIds));
        const QJsonArray albumArtists = namePairs(lib, item.albumArtistIds);
        o.insert(s("AlbumArtists"), albumArtists);
        if (!albumArtists.isEmpty())
            o.insert(s("AlbumArtist"), albumArtists.first().toObject().value(s("Name")));
        if (!item.albumArtistIds.isEmpty()) {
            if (const StandinItem *artist = lib.item(item.albumArtistIds.first()); artist && artist->hasBackdrop) {
                o.insert(s("ParentBackdropItemId"), artist->id);
                o.insert(s("ParentBackdropImageTags"), QJsonArray{imageTag(artist->id, s("Backdrop"))});
            }
        }
        break;
    }
    case ItemKind::Playlist:
    case ItemKind::Collection:
        o.insert(s("ChildCount"), item.kind == ItemKind::Playlist ? item.entries.size() : item.childIds.size());
        o.insert(s("Genres"), QJsonArray());
        o.insert(s("GenreItems"), QJsonArray());
        if (item.kind == ItemKind::Playlist)
            o.insert(s("CumulativeRunTimeTicks"), item.runTimeTicks);
        break;
    case ItemKind::Artist:
    case ItemKind::Genre:
        o.insert(s("Genres"), QJsonArray());
        o.insert(s("GenreItems"), QJsonArray());
        break;
    }

    if (item.kind == ItemKind::Album) {
        o.insert(s("ChildCount"), item.trackCount);
        o.insert(s("SongCount"), item.trackCount);
    }

    if (item.kind == ItemKind::Track) {
        const StandinItem *album = lib.item(item.albumId);
        o.insert(s("Container"), item.container);
        o.insert(s("HasLyrics"), lib.lyrics(item.id).has_value());
        if (item.indexNumber > 0)
            o.insert(s("IndexNumber"), item.indexNumber);
        if (item.discNumber > 0)
            o.insert(s("ParentIndexNumber"), item.discNumber);
        if (album) {
            o.insert(s("Album"), album->name);
            o.insert(s("AlbumId"), album->id);
            if (album->hasPrimaryImage)
                o.insert(s("AlbumPrimaryImageTag"), imageTag(album->id, s("Primary")));
            if (album->normalizationGain)
                o.insert(s("AlbumNormalizationGain"), *album->normalizationGain);
        }
        const QJsonArray streams = mediaStreamsJson(item, album && album->hasPrimaryImage);
        if (options.mediaStreams)
            o.insert(s("MediaStreams"), streams);
        if (options.mediaSources) {
            o.insert(s("MediaSources"), QJsonArray{QJsonObject{
                {s("Protocol"), s("File")},
                {s("Id"), item.id},
                {s("Path"), pathOf(lib, item)},
                {s("Type"), s("Default")},
                {s("Container"), item.container},
                {s("Size"), options.fileSize},
                {s("Name"), item.name},
                {s("IsRemote"), false},
                {s("ETag"), StandinLibrary::deriveId(QStringLiteral("etag:") + item.id)},
                {s("RunTimeTicks"), item.runTimeTicks},
                {s("ReadAtNativeFramerate"), false},
                {s("IgnoreDts"), false},
                {s("IgnoreIndex"), false},
                {s("GenPtsInput"), false},
                {s("SupportsTranscoding"), true},
                {s("SupportsDirectStream"), true},
                {s("SupportsDirectPlay"), true},
                {s("IsInfiniteStream"), false},
                {s("RequiresOpening"), false},
                {s("RequiresClosing"), false},
                {s("RequiresLooping"), false},
                {s("SupportsProbing"), true},
                {s("MediaStreams"), streams},
                {s("MediaAttachments"), QJsonArray()},
                {s("Formats"), QJsonArray()},
                {s("Bitrate"), item.bitRate},
                {s("RequiredHttpHeaders"), QJsonObject()},
                {s("TranscodingSubProtocol"), s("http")},
                {s("DefaultAudioStreamIndex"), 0},
                {s("HasSegments"), false},
            }});
        }
    }

    if (options.entry)
        o.insert(s("PlaylistItemId"), options.entry->entryId);
    if (!blurHashes.isEmpty())
        o.insert(s("ImageBlurHashes"), blurHashes);
    else
        o.insert(s("ImageBlurHashes"), QJsonObject());
    return o;
}

QJsonObject userJson(const StandinLibrary &lib, const StandinUser &user)
{
    QJsonObject o{
        {s("Name"), user.name},
        {s("ServerId"), lib.serverId()},
        {s("Id"), user.id},
        {s("HasPassword"), !user.password.isEmpty()},
        {s("HasConfiguredPassword"), !user.password.isEmpty()},
        {s("HasConfiguredEasyPassword"), false},
        {s("EnableAutoLogin"), false},
        {s("LastLoginDate"), s("2024-01-01T09:00:00.0000000Z")},
        {s("LastActivityDate"), s("2024-01-01T09:00:00.0000000Z")},
        {s("Configuration"), QJsonObject{
            {s("PlayDefaultAudioTrack"), true},
            {s("SubtitleLanguagePreference"), s("")},
            {s("DisplayMissingEpisodes"), false},
            {s("GroupedFolders"), QJsonArray()},
            {s("SubtitleMode"), s("Default")},
            {s("DisplayCollectionsView"), false},
            {s("EnableLocalPassword"), false},
            {s("OrderedViews"), QJsonArray()},
            {s("LatestItemsExcludes"), QJsonArray()},
            {s("MyMediaExcludes"), QJsonArray()},
            {s("HidePlayedInLatest"), true},
            {s("RememberAudioSelections"), true},
            {s("RememberSubtitleSelections"), true},
            {s("EnableNextEpisodeAutoPlay"), true},
            {s("CastReceiverId"), s("F007D354")},
        }},
        {s("Policy"), QJsonObject{
            {s("IsAdministrator"), user.isAdministrator},
            {s("IsHidden"), false},
            {s("EnableCollectionManagement"), user.isAdministrator},
            {s("EnableSubtitleManagement"), false},
            {s("EnableLyricManagement"), false},
            {s("IsDisabled"), user.disabled},
            {s("BlockedTags"), QJsonArray()},
            {s("AllowedTags"), QJsonArray()},
            {s("EnableUserPreferenceAccess"), true},
            {s("AccessSchedules"), QJsonArray()},
            {s("BlockUnratedItems"), QJsonArray()},
            {s("EnableRemoteControlOfOtherUsers"), false},
            {s("EnableSharedDeviceControl"), true},
            {s("EnableRemoteAccess"), true},
            {s("EnableLiveTvManagement"), false},
            {s("EnableLiveTvAccess"), true},
            {s("EnableMediaPlayback"), true},
            {s("EnableAudioPlaybackTranscoding"), true},
            {s("EnableVideoPlaybackTranscoding"), true},
            {s("EnablePlaybackRemuxing"), true},
            {s("ForceRemoteSourceTranscoding"), false},
            {s("EnableContentDeletion"), false},
            {s("EnableContentDeletionFromFolders"), QJsonArray()},
            {s("EnableContentDownloading"), true},
            {s("EnableSyncTranscoding"), true},
            {s("EnableMediaConversion"), true},
            {s("EnabledDevices"), QJsonArray()},
            {s("EnableAllDevices"), true},
            {s("EnabledChannels"), QJsonArray()},
            {s("EnableAllChannels"), true},
            {s("EnabledFolders"), QJsonArray()},
            {s("EnableAllFolders"), true},
            {s("InvalidLoginAttemptCount"), 0},
            {s("LoginAttemptsBeforeLockout"), -1},
            {s("MaxActiveSessions"), 0},
            {s("EnablePublicSharing"), true},
            {s("BlockedMediaFolders"), QJsonArray()},
            {s("BlockedChannels"), QJsonArray()},
            {s("RemoteClientBitrateLimit"), 0},
            {s("AuthenticationProviderId"), s("Jellyfin.Server.Implementations.Users.DefaultAuthenticationProvider")},
            {s("PasswordResetProviderId"), s("Jellyfin.Server.Implementations.Users.DefaultPasswordResetProvider")},
            {s("SyncPlayAccess"), s("CreateAndJoinGroups")},
        }},
    };
    if (user.hasImage)
        o.insert(s("PrimaryImageTag"), imageTag(user.id, s("Primary")));
    return o;
}

QJsonObject publicSystemInfoJson(const StandinLibrary &lib, const QUrl &address)
{
    return QJsonObject{
        {s("LocalAddress"), address.toString()},
        {s("ServerName"), lib.serverName()},
        {s("Version"), lib.serverVersion()},
        {s("ProductName"), s("Jellyfin Server")},
        {s("OperatingSystem"), s("")},
        {s("Id"), lib.serverId()},
        {s("StartupWizardCompleted"), true},
    };
}

QJsonObject systemInfoJson(const StandinLibrary &lib, const QUrl &address)
{
    QJsonObject o = publicSystemInfoJson(lib, address);
    o.insert(s("OperatingSystemDisplayName"), s("Linux"));
    o.insert(s("PackageName"), s("standin"));
    o.insert(s("HasPendingRestart"), false);
    o.insert(s("IsShuttingDown"), false);
    o.insert(s("SupportsLibraryMonitor"), true);
    o.insert(s("WebSocketPortNumber"), address.port());
    o.insert(s("CompletedInstallations"), QJsonArray());
    o.insert(s("CanSelfRestart"), true);
    o.insert(s("CanLaunchWebBrowser"), false);
    o.insert(s("ProgramDataPath"), s("/config"));
    o.insert(s("WebPath"), s("/usr/share/jellyfin/web"));
    o.insert(s("ItemsByNamePath"), s("/config/metadata"));
    o.insert(s("CachePath"), s("/cache"));
    o.insert(s("LogPath"), s("/config/log"));
    o.insert(s("InternalMetadataPath"), s("/config/metadata"));
    o.insert(s("TranscodingTempPath"), s("/cache/transcodes"));
    o.insert(s("CastReceiverApplications"), QJsonArray());
    o.insert(s("HasUpdateAvailable"), false);
    o.insert(s("EncoderLocation"), s("System"));
    o.insert(s("SystemArchitecture"), s("X64"));
    return o;
}

} // namespace lirra::standin
