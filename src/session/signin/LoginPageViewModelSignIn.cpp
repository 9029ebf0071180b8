// The page's conversations with the server: the server check, Quick Connect, the password
// sign-in, the library choice and the saved logins.

#include "LoginPageViewModel.h"

#include "session/AppContext.h"

#include "api/AccessTokenStore.h"
#include "api/CustomHeaders.h"
#include "api/LoginManager.h"
#include "api/NetworkError.h"

#include <QCoreApplication>
#include <QUrlQuery>

namespace lirra {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("LoginPage", text);
}

QString noMusicLibraryText()
{
    return tr("There's no music library in Jellyfin Server");
}

} // namespace

// ---- server check -------------------------------------------------------------------------------

QCoro::Task<void> LoginPageViewModel::connect()
{
    QPointer<LoginPageViewModel> self(this);
    if (!m_appCtx)
        co_return;
    const QList<QUrl> candidates = LoginManager::serverURLCandidates(m_serverURL);
    if (candidates.isEmpty()) {
        setErrorMessage(tr("Invalid Server URL"));
        co_return;
    }
    ++m_serverChecks;
    setLoading(true);
    setErrorMessage(QString());

    std::optional<QUrl> answered;
    std::optional<PublicSystemInfo> info;
    std::exception_ptr lastError;
    for (const QUrl &candidate : candidates) {
        try {
            PublicSystemInfo result = co_await JellyfinClient::getPublicSystemInfo(candidate);
            if (!self)
                co_return;
            answered = candidate;
            info = std::move(result);
            break;
        } catch (...) {
            lastError = std::current_exception();
        }
        if (!self)
            co_return;
    }
    if (!answered) {
        --m_serverChecks;
        setErrorMessage(lastError ? errorText(lastError) : tr("Invalid Server URL"));
        setLoading(false);
        co_return;
    }

    setServerURL(answered->toString());
    if (!m_appCtx) {
        --m_serverChecks;
        setLoading(false);
        co_return;
    }
    const ClientConfiguration config = clientConfiguration(*answered);
    bool quickConnect = false;
    try {
        quickConnect = co_await JellyfinClient::isQuickConnectEnabled(config);
    } catch (...) {
        if (!self)
            co_return;
        --m_serverChecks;
        setErrorMessage(errorText(std::current_exception()));
        setLoading(false);
        co_return;
    }
    if (!self)
        co_return;
    --m_serverChecks;

    StepState next;
    next.kind = quickConnect ? Step::authMethodSelection : Step::usernamePassword;
    next.info.name = info->ServerName.value_or(tr("Jellyfin Server"));
    next.info.version = info->Version;
    next.info.url = *answered;
    next.info.quickConnectEnabled = quickConnect;
    setStep(std::move(next));
    setLoading(false);
}

// ---- Quick Connect --------------------------------------------------------------------------------

QCoro::Task<void> LoginPageViewModel::startQuickConnect()
{
    QPointer<LoginPageViewModel> self(this);
    if (!m_appCtx)
        co_return;
    // A new start makes any earlier poll (and an initiation still on its way) stale.
    const quint64 generation = ++m_pollGeneration;
    const ServerDisplayInfo info = m_step.info;
    setLoading(true);
    setErrorMessage(QString());
    const ClientConfiguration config = clientConfiguration(info.url);
    QuickConnectResult result;
    try {
        result = co_await JellyfinClient::initiateQuickConnect(config);
    } catch (...) {
        if (!self)
            co_return;
        if (generation == m_pollGeneration) {
            setLoading(false);
            setErrorMessage(lirra::errorText(std::current_exception()));
        }
        co_return;
    }
    if (!self || generation != m_pollGeneration)
        co_return;
    const QDateTime expiresAt = m_clock->now().addSecs(quickConnectLifetimeSeconds);
    StepState next;
    next.kind = Step::quickConnect;
    next.info = info;
    next.secret = result.Secret;
    next.code = result.Code;
    next.expiresAt = expiresAt;
    setStep(std::move(next));
    setLoading(false);
    start(pollQuickConnect(config, result.Secret, expiresAt, info, generation));
}

QCoro::Task<void> LoginPageViewModel::pollQuickConnect(ClientConfiguration config, QString secret,
                                                       QDateTime expiresAt, ServerDisplayInfo info,
                                                       quint64 generation)
{
    QPointer<LoginPageViewModel> self(this);
    m_pollRunning = true;
    auto cancelled = [&] { return !self || generation != m_pollGeneration; };
    auto toMethodChoice = [&](const QString &message) {
        StepState next;
        next.kind = Step::authMethodSelection;
        next.info = info;
        setStep(std::move(next));
        setErrorMessage(message);
    };
    struct Running {
        QPointer<LoginPageViewModel> vm;
        quint64 generation;
        ~Running()
        {
            if (vm && vm->m_pollGeneration == generation)
                vm->m_pollRunning = false;
        }
    } running{self, generation};

    while (!cancelled() && m_clock->now() < expiresAt) {
        QuickConnectResult state;
        try {
            co_await m_clock->pause(pollPauseMs);
            if (cancelled())
                co_return;
            state = co_await JellyfinClient::getQuickConnectState(config, secret);
        } catch (...) {
            if (cancelled())
                co_return;
            toMethodChoice(lirra::errorText(std::current_exception()));
            co_return;
        }
        if (cancelled())
            co_return;
        if (!state.Authenticated)
            continue;

        // Approved: sign in with the secret of the initiation.
        try {
            JellyfinClient client = co_await JellyfinClient::authenticateWithQuickConnect(config, secret, info.version);
            if (!self)
                co_return;
            const bool found = co_await loadLibraries(client, info);
            if (!self)
                co_return;
            if (!found)
                toMethodChoice(noMusicLibraryText());
        } catch (...) {
            if (!self)
                co_return;
            toMethodChoice(lirra::errorText(std::current_exception()));
        }
        co_return;
    }
    if (cancelled())
        co_return;
    toMethodChoice(tr("Quick Connect session timed out. Please try again."));
}

// ---- password sign-in, libraries, completion -------------------------------------------------------

QCoro::Task<void> LoginPageViewModel::signInWithPassword()
{
    QPointer<LoginPageViewModel> self(this);
    // A second press while one runs would sign in twice.
    if (!m_appCtx || m_passwordSignIn)
        co_return;
    m_passwordSignIn = true;
    const ServerDisplayInfo info = m_step.info;
    setLoading(true);
    setErrorMessage(QString());
    const ClientConfiguration config = clientConfiguration(info.url);
    std::optional<JellyfinClient> client;
    try {
        client.emplace(co_await JellyfinClient::authenticateByName(config, m_username, m_password, info.version));
    } catch (...) {
        if (!self)
            co_return;
        m_passwordSignIn = false;
        setErrorMessage(errorText(std::current_exception()));
        setLoading(false);
        co_return;
    }
    if (!self)
        co_return;
    try {
        const bool found = co_await loadLibraries(*client, info);
        if (!self)
            co_return;
        if (!found)
            setErrorMessage(noMusicLibraryText());
    } catch (...) {
        if (!self)
            co_return;
        setErrorMessage(errorText(std::current_exception()));
    }
    m_passwordSignIn = false;
    setLoading(false);
}

QCoro::Task<bool> LoginPageViewModel::loadLibraries(JellyfinClient client, ServerDisplayInfo info)
{
    QPointer<LoginPageViewModel> self(this);
    const BaseItemDtoQueryResult views = co_await client.getItems();
    if (!self)
        co_return false;
    QList<LibraryChoice> libraries;
    for (const BaseItemDto &item : views.Items) {
        if (item.CollectionType != CollectionType::music)
            continue;
        libraries.append({item.Id, item.Name.value_or(item.Id)});
        // Kept for the window, which would otherwise ask for the views again at once.
        if (item.Name && m_appCtx)
            m_appCtx->localStorage().setLibraryName(item.Id, *item.Name);
    }
    if (libraries.isEmpty())
        co_return false;
    if (libraries.size() == 1) {
        start(completeSignIn(client, info.url, libraries.first().id));
        co_return true;
    }
    m_pendingClient = client;
    StepState next;
    next.kind = Step::librarySelection;
    next.info = info;
    next.libraries = std::move(libraries);
    setStep(std::move(next));
    co_return true;
}

QCoro::Task<void> LoginPageViewModel::completeSignIn(JellyfinClient client, QUrl serverURL, QString libraryId)
{
    QPointer<LoginPageViewModel> self(this);
    QPointer<AppContext> context = m_appCtx;
    if (!context || m_completing)
        co_return;
    m_completing = true;
    const QString server = serverURL.toString();
    const QString userId = client.user().Id;

    QString notRemembered;
    try {
        LoginManager(context->localStorage()).saveLogin({server, libraryId, client.user()});
    } catch (const lirra::Error &e) {
        notRemembered = e.message();
    }
    context->localStorage().setActiveLogin({server, userId});
    try {
        co_await AccessTokenStore::saveAccessToken(server, userId, client.accessToken());
    } catch (const lirra::Error &e) {
        if (notRemembered.isEmpty())
            notRemembered = e.message();
    } catch (...) {
        if (notRemembered.isEmpty())
            notRemembered = tr("The login could not be saved, so you will need to sign in again next time.");
    }
    if (!context)
        co_return;

    auto downloader = context->makeDownloadStore(client);
    if (self) {
        m_pendingClient.reset();
        m_completing = false;
        if (!notRemembered.isEmpty())
            Q_EMIT loginNotRemembered(notRemembered);
    }
    context->setIsOfflineMode(false);
    context->setStage(AppStage::loggedIn(libraryId, client, std::move(downloader)));
    if (self)
        Q_EMIT signedIn();
}

// ---- saved accounts and re-authentication ------------------------------------------------------------

QCoro::Task<void> LoginPageViewModel::reauthenticate(LocalStorage::LoginConfig login)
{
    QPointer<LoginPageViewModel> self(this);
    setServerURL(login.serverURL);
    setUsername(login.user.Name.value_or(QString()));
    setPassword(QString());
    ++m_serverChecks;
    co_await connect();
    if (!self)
        co_return;
    --m_serverChecks;
    setSessionExpired(m_step.kind != Step::serverEntry);
}

QCoro::Task<void> LoginPageViewModel::runSavedLogin(LocalStorage::LoginConfig login)
{
    QPointer<LoginPageViewModel> self(this);
    QPointer<AppContext> context = m_appCtx;
    if (!context || m_quickLoginLoadingId)
        co_return;
    setQuickLoginLoadingId(login.id());
    const bool signedIn = co_await context->signIn(login);
    if (!self)
        co_return;
    if (!signedIn)
        co_await reauthenticate(login);
    if (!self)
        co_return;
    setQuickLoginLoadingId(std::nullopt);
}

} // namespace lirra
