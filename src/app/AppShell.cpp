#include "AppShell.h"
#include "StartupTrace.h"

#include "components/FavoritesState.h"

#include "api/AccessTokenStore.h"
#include "api/LoginManager.h"

#include <QApplication>
#include <QJSEngine>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QQmlEngine>

Q_LOGGING_CATEGORY(lcAppShell, "com.orvane-works.lirra-player.LirraApp")

namespace lirra {

namespace {

QPointer<AppShell> g_instance;

const QString accentColorKey = QStringLiteral("accentColor");
const QString hasDonatedKey = QStringLiteral("hasDonated");
const QString donationStateRestoredKey = QStringLiteral("donationStateRestored");
const QStringList accentNames = {QStringLiteral("purple"), QStringLiteral("pink"), QStringLiteral("red"),
                                 QStringLiteral("orange"), QStringLiteral("yellow"), QStringLiteral("green")};

class StoredDonationFlags : public DonationFlags
{
public:
    explicit StoredDonationFlags(AppShell *shell) : m_shell(shell) {}
    bool donationStateRestored() const override
    {
        return storage() && storage()->settingBool(donationStateRestoredKey).value_or(false);
    }
    void setDonationStateRestored(bool value) override
    {
        if (storage())
            storage()->setSettingBool(donationStateRestoredKey, value);
    }
    void setHasDonated(bool value) override
    {
        if (!storage())
            return;
        storage()->setSettingBool(hasDonatedKey, value);
        if (m_shell)
            Q_EMIT m_shell->hasDonatedChanged();
    }

private:
    LocalStorage *storage() const
    {
        return m_shell && m_shell->context() ? &m_shell->context()->localStorage() : nullptr;
    }
    QPointer<AppShell> m_shell;
};

} // namespace

AppShell::AppShell(AppContext *context, Options options, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_options(std::move(options))
    , m_store(std::make_unique<StoreService>())
    , m_donationFlags(std::make_shared<StoredDonationFlags>(this))
{
    if (m_context) {
        connect(m_context, &AppContext::stageChanged, this, &AppShell::onStageChanged);
        // The flag comes before the stage that goes with it (or alone): looked at from the event
        // loop, so a session is never built from the stage the flag left behind.
        connect(m_context, &AppContext::isOfflineModeChanged, this, &AppShell::onStageChanged, Qt::QueuedConnection);
    }
}

AppShell::~AppShell()
{
    delete m_userContext.data();
    if (m_nowPlaying) {
        // The shared engine outlives the shell: it must not keep a display over a dead service.
        PlaybackEngine &engine = m_options.engine ? *m_options.engine : PlaybackEngine::shared();
        engine.setNowPlayingDisplay(nullptr);
        m_nowPlaying.reset();
    }
    m_mpris.reset();
}

void AppShell::setApplicationNames()
{
    QCoreApplication::setApplicationName(QStringLiteral("lirra"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Lirra"));
    QCoreApplication::setOrganizationName(QStringLiteral("lirra"));
    QCoreApplication::setApplicationVersion(QStringLiteral(LIRRA_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("lirra"));
}

void AppShell::setInstance(AppShell *shell)
{
    g_instance = shell;
}

AppShell *AppShell::instance()
{
    return g_instance;
}

AppShell *AppShell::create(QQmlEngine *, QJSEngine *)
{
    if (!g_instance) {
        // A window loaded without an application around it (component tests): no context,
        // the stage stays pending. The application object owns it.
        g_instance = new AppShell(nullptr, {}, QCoreApplication::instance());
    }
    QJSEngine::setObjectOwnership(g_instance, QJSEngine::CppOwnership);
    return g_instance;
}

QString AppShell::stageName() const
{
    if (!m_context)
        return QStringLiteral("pending");
    switch (m_context->stage().kind()) {
    case AppStage::Case::loggedIn:
        return QStringLiteral("loggedIn");
    case AppStage::Case::anoymous:
        return QStringLiteral("anoymous");
    case AppStage::Case::pending:
        break;
    }
    return QStringLiteral("pending");
}

QString AppShell::sessionIdentity() const
{
    if (!m_context || !m_context->stage().isLoggedIn() || !m_context->stage().client())
        return QString();
    const AppStage &stage = m_context->stage();
    return stage.libraryId() + QLatin1Char('_') + stage.client()->user().Id + QLatin1Char('_')
        + (m_context->isOfflineMode() ? QLatin1Char('1') : QLatin1Char('0'));
}

QString AppShell::userName() const
{
    if (!m_context || !m_context->stage().client())
        return QString();
    const User &user = m_context->stage().client()->user();
    return user.Name.value_or(user.Id);
}

QString AppShell::serverURL() const
{
    if (!m_context || !m_context->stage().client())
        return QString();
    return m_context->stage().client()->config().serverURL.toString();
}

QString AppShell::libraryId() const
{
    return m_context && m_context->stage().isLoggedIn() ? m_context->stage().libraryId() : QString();
}

QString AppShell::accentColor() const
{
    if (!m_context)
        return QStringLiteral("red");
    const QString name = m_context->localStorage().settingText(accentColorKey).value_or(QStringLiteral("red"));
    return accentNames.contains(name) ? name : QStringLiteral("red");
}

void AppShell::setAccentColor(const QString &name)
{
    if (!m_context || !accentNames.contains(name) || name == accentColor())
        return;
    m_context->localStorage().setSettingText(accentColorKey, name);
    Q_EMIT accentColorChanged();
}

bool AppShell::hasDonated() const
{
    return m_context && m_context->localStorage().settingBool(hasDonatedKey).value_or(false);
}

bool AppShell::sessionIsCurrent(const QString &identity) const
{
    if (identity != m_identity)
        return false;
    if (!m_userContext || !m_context->stage().isLoggedIn())
        return true;
    // A sign-in under the same identity (another address of the same server, the same login
    // again) brings a new client and store; the old store is retired and must not stay in use.
    const AppStage &stage = m_context->stage();
    const JellyfinClient &client = m_userContext->client();
    return m_userContext->downloader() == stage.downloader()
        && client.config().serverURL == stage.client()->config().serverURL
        && client.accessToken() == stage.client()->accessToken();
}

void AppShell::onStageChanged()
{
    const QString identity = sessionIdentity();
    if (!sessionIsCurrent(identity)) {
        m_identity = identity;
        ++m_sessionSerial;
        // A new library, user or offline flag is a new session: a new UserContext. Another
        // library of the same account keeps the hearts the user flipped: the queue it carries
        // over holds the tracks as they were before.
        QHash<QString, bool> flipped;
        if (m_userContext && !identity.isEmpty()) {
            const JellyfinClient &before = m_userContext->client();
            const JellyfinClient &after = *m_context->stage().client();
            if (before.config().serverURL == after.config().serverURL && before.user().Id == after.user().Id)
                flipped = FavoritesState::of(m_userContext)->flipped();
        }
        delete m_userContext.data();
        m_userContext = nullptr;
        m_libraryName.clear();
        if (!identity.isEmpty()) {
            StartupTrace::mark("session-start");
            const AppStage &stage = m_context->stage();
            // Offline the server cannot be asked: the name seen last time stands in.
            m_libraryName = m_context->localStorage().libraryName(stage.libraryId()).value_or(QString());
            UserContext::Options options;
            options.engine = m_options.engine;
            options.settingsFile = m_options.settingsFile;
            m_userContext = new UserContext(stage.libraryId(), *stage.client(), stage.downloader(), options, this);
            if (!flipped.isEmpty())
                FavoritesState::of(m_userContext)->adopt(flipped);
            StartupTrace::mark("user-context");
            if (m_options.systemNowPlaying && !m_mpris) {
                // The display outlives sessions: the engine is shared by all of them.
                m_mpris = std::make_unique<MprisService>();
                m_mpris->setRaiseHandler([this] { raiseRequested(); });
                if (m_mpris->start()) {
                    PlaybackEngine &engine = m_options.engine ? *m_options.engine : PlaybackEngine::shared();
                    m_nowPlaying = SystemNowPlayingSyncer::install(engine, m_mpris.get());
                }
            }
            connect(m_userContext, &UserContext::shouldRequestReviewChanged, this, [this] {
                if (m_userContext && m_userContext->shouldRequestReview())
                    m_userContext->requestStoreReview();
            });
            auto task = loadLibraryName(*stage.client(), stage.libraryId());
            Q_UNUSED(task);
            StartupTrace::mark("session-built");
        }
        Q_EMIT userContextChanged();
        Q_EMIT libraryNameChanged();
    }
    Q_EMIT stageChanged();
}

QCoro::Task<void> AppShell::loadLibraryName(JellyfinClient client, QString libraryId)
{
    QPointer<AppShell> self(this);
    // Offline it cannot be asked; once the sign-in or the library picker named the library, it
    // need not be (they keep the names they see).
    if (client.accessToken().isEmpty() || !m_libraryName.isEmpty())
        co_return;
    try {
        const BaseItemDtoQueryResult views = co_await client.getItems();
        if (!self || !m_context || m_context->stage().libraryId() != libraryId)
            co_return;
        for (const BaseItemDto &item : views.Items) {
            if (item.Id == libraryId) {
                m_libraryName = item.Name.value_or(QString());
                if (item.Name)
                    m_context->localStorage().setLibraryName(libraryId, *item.Name);
                Q_EMIT libraryNameChanged();
                break;
            }
        }
    } catch (const std::exception &) {
        // The name is only decoration; the stored one (or the id) stands in.
    }
}

void AppShell::restoreSession()
{
    if (m_restoreStarted || !m_context)
        return;
    m_restoreStarted = true;
    auto task = m_context->restoreSession();
    Q_UNUSED(task);
}

void AppShell::restoreDonationState()
{
    if (m_donationStarted || !m_context)
        return;
    m_donationStarted = true;
    auto task = m_store->restoreDonationState(m_donationFlags);
    Q_UNUSED(task);
}

void AppShell::settleMenuBar(QObject *menuBar)
{
    if (!menuBar)
        return;
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QCoreApplication::sendEvent(menuBar, &up);
}

void AppShell::quit()
{
    if (m_quitHandler)
        m_quitHandler();
    else
        QCoreApplication::quit();
}

} // namespace lirra
