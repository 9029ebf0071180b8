#include "SettingsPageViewModel.h"

#include "api/LoginManager.h"
#include "downloads/JellyfinDownloadManager.h"
#include "session/AppContext.h"
#include "session/UserContext.h"
#include "model/SettingsValues.h"
#include "model/SortKeys.h"
#include "session/NullableLanguage.h"

#include <QLocale>
#include <QLoggingCategory>

namespace lirra {

Q_LOGGING_CATEGORY(lcSettingsPage, "lirra.SettingsPageViewModel")

SettingsPageViewModel::SettingsPageViewModel(QObject *parent) : QObject(parent) {}

SettingsPageViewModel::~SettingsPageViewModel() = default;

AppContext *SettingsPageViewModel::appContextObject() const
{
    return m_appCtx;
}

void SettingsPageViewModel::setAppContextObject(AppContext *object)
{
    auto *ctx = qobject_cast<AppContext *>(object);
    if (ctx == m_appCtx)
        return;
    if (m_appCtx)
        disconnect(m_appCtx, nullptr, this, nullptr);
    m_appCtx = ctx;
    if (ctx)
        connect(ctx, &AppContext::isOfflineModeChanged, this, &SettingsPageViewModel::userContextChanged);
    Q_EMIT appContextChanged();
    Q_EMIT tabChanged();
    Q_EMIT userContextChanged();
}

UserContext *SettingsPageViewModel::userContextObject() const
{
    return m_userCtx;
}

void SettingsPageViewModel::setUserContextObject(UserContext *object)
{
    auto *ctx = qobject_cast<UserContext *>(object);
    if (ctx == m_userCtx)
        return;
    adoptUserContext(ctx);
}

void SettingsPageViewModel::adoptUserContext(UserContext *ctx)
{
    disconnect(m_indexConnection);
    disconnect(m_goneConnection);
    disconnect(m_usageConnection);
    // Another library of the same account (the picker's own choice) has the same views. (The
    // previous context is gone by now: the account is the one the list was loaded for.)
    const bool sameAccount = ctx && m_librariesState == QLatin1String("loaded") && !m_librariesAccount.isEmpty()
        && m_librariesAccount == accountOf(ctx->client());
    m_userCtx = ctx;
    // A session that ends (a sign-out, Add Server) is gone before anyone hands over the next:
    // the window must stop showing its account and library at once.
    if (ctx)
        m_goneConnection = connect(ctx, &QObject::destroyed, this, [this] { adoptUserContext(nullptr); });
    // Between two sessions (a library switch ends the old one first) the list stays for the next
    // session of the same account.
    if (ctx && !sameAccount) {
        ++m_libraryRequest; // an answer for the previous session is dropped
        m_libraries.clear();
        m_librariesState = QStringLiteral("idle");
        m_librariesError.clear();
    }
    if (const auto s = store()) {
        m_indexConnection = connect(s.get(), &JellyfinDownloadManager::indexChanged, this, &SettingsPageViewModel::refreshUsage);
        m_usageConnection = connect(s.get(), &JellyfinDownloadManager::usageChanged, this, &SettingsPageViewModel::refreshUsage);
    }
    Q_EMIT userContextChanged();
    Q_EMIT librariesChanged();
    refreshUsage();
    if (m_librariesWanted && !sameAccount) // the picker is on screen: ask the new session
        loadLibraries();
}

StoredSettings *SettingsPageViewModel::settings() const
{
    return m_appCtx ? m_appCtx->settings() : nullptr;
}

QStringList SettingsPageViewModel::tabs()
{
    return {QStringLiteral("general"), QStringLiteral("offline"), QStringLiteral("stream"), QStringLiteral("lyrics")};
}

QString SettingsPageViewModel::tab() const
{
    const StoredSettings *s = settings();
    if (!s)
        return tabs().first();
    const std::optional<QString> stored = const_cast<StoredSettings *>(s)->localStorage().settingText(tabKey);
    return stored && tabs().contains(*stored) ? *stored : tabs().first();
}

void SettingsPageViewModel::setTab(const QString &tab)
{
    StoredSettings *s = settings();
    if (!s || !tabs().contains(tab) || tab == this->tab())
        return;
    s->localStorage().setSettingText(tabKey, tab);
    Q_EMIT tabChanged();
}

bool SettingsPageViewModel::isOfflineMode() const
{
    return m_appCtx && m_appCtx->isOfflineMode();
}

QString SettingsPageViewModel::userName() const
{
    return m_userCtx ? m_userCtx->client().user().Name.value_or(QString()) : QString();
}

QString SettingsPageViewModel::serverURL() const
{
    return m_userCtx ? m_userCtx->client().config().serverURL.toString() : QString();
}

QUrl SettingsPageViewModel::avatarUrl() const
{
    if (!m_userCtx || isOfflineMode())
        return {};
    return m_userCtx->client().userImageURL(64).value_or(QUrl());
}

QString SettingsPageViewModel::libraryId() const
{
    return m_userCtx ? m_userCtx->libraryId() : QString();
}

std::shared_ptr<JellyfinDownloadManager> SettingsPageViewModel::store() const
{
    return m_userCtx ? m_userCtx->downloader() : nullptr;
}

QString SettingsPageViewModel::accountOf(const JellyfinClient &client)
{
    if (client.accessToken().isEmpty())
        return QString();
    return client.config().serverURL.toString() + QLatin1Char('\n') + client.user().Id + QLatin1Char('\n')
        + client.accessToken();
}

void SettingsPageViewModel::loadLibraries()
{
    m_librariesWanted = true;
    if (!m_userCtx)
        return;
    if (isOfflineMode()) {
        m_librariesState = QStringLiteral("offline");
        Q_EMIT librariesChanged();
        return;
    }
    const quint64 request = ++m_libraryRequest;
    m_librariesState = QStringLiteral("loading");
    m_librariesError.clear();
    Q_EMIT librariesChanged();
    [](QPointer<SettingsPageViewModel> self, JellyfinClient client, quint64 request) -> QCoro::Task<void> {
        QVariantList out;
        QString error;
        try {
            const BaseItemDtoQueryResult views = co_await client.getItems();
            for (const BaseItemDto &item : views.Items)
                if (item.CollectionType == CollectionType::music)
                    out << QVariantMap{{QStringLiteral("id"), item.Id},
                                       {QStringLiteral("name"), item.Name.value_or(tr("Unknown"))}};
        } catch (const Error &e) {
            error = e.message();
        } catch (...) {
            error = tr("The libraries could not be loaded.");
        }
        if (!self || self->m_libraryRequest != request)
            co_return;
        if (!error.isEmpty()) {
            qCWarning(lcSettingsPage) << "libraries:" << error;
            self->m_librariesState = QStringLiteral("failed");
            self->m_librariesError = error;
        } else {
            self->m_librariesState = QStringLiteral("loaded");
            self->m_libraries = out;
            self->m_librariesAccount = accountOf(client);
            // The names the session's window shows, so it need not ask for them again.
            if (self->m_appCtx) {
                for (const QVariant &v : std::as_const(out)) {
                    const QVariantMap library = v.toMap();
                    self->m_appCtx->localStorage().setLibraryName(library.value(QStringLiteral("id")).toString(),
                                                                  library.value(QStringLiteral("name")).toString());
                }
            }
        }
        Q_EMIT self->librariesChanged();
    }(this, m_userCtx->client(), request);
}

void SettingsPageViewModel::selectLibrary(const QString &libraryId)
{
    if (!m_appCtx || !m_userCtx || libraryId.isEmpty() || libraryId == m_userCtx->libraryId())
        return;
    bool known = false;
    for (const QVariant &v : std::as_const(m_libraries))
        known = known || v.toMap().value(QStringLiteral("id")).toString() == libraryId;
    if (!known)
        return;
    LoginManager logins(m_appCtx->localStorage());
    if (std::optional<LocalStorage::LoginConfig> login = logins.currentLogin()) {
        login->libraryId = libraryId;
        try {
            logins.saveLogin(*login);
        } catch (const Error &e) {
            qCWarning(lcSettingsPage) << "library choice not saved:" << e.message();
        }
    }
    // The stage builds a new main page (and a new user context) for the library.
    m_appCtx->setStage(AppStage::loggedIn(libraryId, m_userCtx->client(), m_userCtx->downloader()));
}

void SettingsPageViewModel::refreshUsage()
{
    const auto s = store();
    const JellyfinDownloadManager::StorageUsage usage = s ? s->storageUsage() : JellyfinDownloadManager::StorageUsage{};
    m_trackBytes = usage.trackBytes;
    m_artworkBytes = usage.artworkBytes;
    m_metadataBytes = usage.metadataBytes;
    Q_EMIT usageChanged();
}

void SettingsPageViewModel::removeAllDownloads()
{
    const auto s = store();
    if (!s)
        return;
    try {
        s->removeAllDownloads();
        m_removalFailed = false;
        m_removalMessage = tr("All downloads were removed.");
    } catch (const Error &e) {
        m_removalFailed = true;
        m_removalMessage = tr("Not every download could be removed: %1").arg(e.message());
    } catch (...) {
        m_removalFailed = true;
        m_removalMessage = tr("Not every download could be removed.");
    }
    Q_EMIT removalMessageChanged();
    refreshUsage();
}

QString SettingsPageViewModel::formatBytes(qint64 bytes)
{
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

QString SettingsPageViewModel::trackBytesText() const
{
    return formatBytes(m_trackBytes);
}

QString SettingsPageViewModel::artworkBytesText() const
{
    return formatBytes(m_artworkBytes);
}

QString SettingsPageViewModel::metadataBytesText() const
{
    return formatBytes(m_metadataBytes);
}

// ---- picker options ----------------------------------------------------------------------------

namespace {

QVariantMap option(const QVariant &value, const QString &label)
{
    return {{QStringLiteral("value"), value}, {QStringLiteral("label"), label}};
}

QString kbps(TranscodeBitRate rate)
{
    return SettingsPageViewModel::tr("%1 kbps").arg(bitRate(rate) / 1000);
}

const QList<TranscodeBitRate> &allRates()
{
    static const QList<TranscodeBitRate> rates{TranscodeBitRate::n320kbps, TranscodeBitRate::n256kbps, TranscodeBitRate::n192kbps,
                                               TranscodeBitRate::n128kbps, TranscodeBitRate::n64kbps};
    return rates;
}

} // namespace

QVariantList SettingsPageViewModel::transcodeModeOptions()
{
    QVariantList out;
    for (TranscodeMode m : {TranscodeMode::always, TranscodeMode::cellularOnly, TranscodeMode::never})
        out << option(rawValue(m), displayName(m));
    return out;
}

QVariantList SettingsPageViewModel::bitRateOptions()
{
    QVariantList out;
    for (TranscodeBitRate r : allRates())
        out << option(rawValue(r), kbps(r));
    return out;
}

QVariantList SettingsPageViewModel::normalizationModeOptions()
{
    QVariantList out;
    for (VolumeNormalizationMode m : {VolumeNormalizationMode::albumAware, VolumeNormalizationMode::track})
        out << option(rawValue(m), displayName(m));
    return out;
}

QVariantList SettingsPageViewModel::boostOptions()
{
    QVariantList out;
    for (VolumeNormalizationBoost b : allVolumeNormalizationBoosts())
        out << option(int(b), displayName(b));
    return out;
}

QVariantList SettingsPageViewModel::downloadQualityOptions()
{
    QVariantList out;
    for (const DownloadQuality &q : DownloadQuality::allOptions()) {
        const QString label = q.isOriginal() ? tr("Original") : tr("Transcoded, %1").arg(kbps(*q.transcodeBitRate()));
        out << option(q.rawValue(), label);
    }
    return out;
}

QVariantList SettingsPageViewModel::languageOptions()
{
    using L = NullableLanguage;
    const QList<std::pair<L, QString>> names{
        {L::none, tr("None")},
        {L::de, tr("German")},
        {L::el, tr("Greek")},
        {L::en, tr("English")},
        {L::es, tr("Spanish")},
        {L::fr, tr("French")},
        {L::hi, tr("Hindi")},
        {L::it, tr("Italian")},
        {L::ja, tr("Japanese")},
        {L::ko, tr("Korean")},
        {L::ptPT, tr("Portuguese (Portugal)")},
        {L::ru, tr("Russian")},
        {L::th, tr("Thai")},
        {L::zhHans, tr("Chinese (Simplified)")},
        {L::zhHant, tr("Chinese (Traditional)")},
        {L::zhHK, tr("Chinese (Hong Kong)")},
    };
    QVariantList out;
    for (const auto &[language, label] : names)
        out << option(rawValue(language), label);
    return out;
}

} // namespace lirra
