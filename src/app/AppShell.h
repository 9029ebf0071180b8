#pragma once

// The application's frame as QML sees it (singleton `AppShell`): the one AppContext and its
// stage, the start-up restore of the saved login (once per launch), the per-login UserContext
// of the signed-in root, the accent colour setting, the one-time donation restore, and the
// requests that reach the main window from outside it (second launch, the desktop's raise).

#include "session/AppContext.h"
#include "session/UserContext.h"

#include "platform/mpris/MprisService.h"
#include "platform/store/StoreService.h"
#include "playback/SystemNowPlayingSyncer.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class QJSEngine;
class QQmlEngine;

namespace lirra {

class AppShell : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(lirra::AppContext *context READ contextObject CONSTANT)
    Q_PROPERTY(QString stage READ stageName NOTIFY stageChanged)
    Q_PROPERTY(bool isOfflineMode READ isOfflineMode NOTIFY stageChanged)
    // libraryId + "_" + user id + "_" + "1" offline / "0" online; empty unless signed in.
    Q_PROPERTY(QString sessionIdentity READ sessionIdentity NOTIFY stageChanged)
    Q_PROPERTY(QString userName READ userName NOTIFY stageChanged)
    Q_PROPERTY(QString serverURL READ serverURL NOTIFY stageChanged)
    Q_PROPERTY(QString libraryId READ libraryId NOTIFY stageChanged)
    Q_PROPERTY(QString libraryName READ libraryName NOTIFY libraryNameChanged)
    Q_PROPERTY(lirra::UserContext *userContext READ userContextObject NOTIFY userContextChanged)
    // Counts the UserContexts built: the signed-in page is rebuilt with each.
    Q_PROPERTY(int sessionSerial READ sessionSerial NOTIFY userContextChanged)
    Q_PROPERTY(QString accentColor READ accentColor WRITE setAccentColor NOTIFY accentColorChanged)
    Q_PROPERTY(bool hasDonated READ hasDonated NOTIFY hasDonatedChanged)

public:
    struct Options {
        // Tests: an engine of their own for the signed-in sessions (nothing: the shared one).
        PlaybackEngine *engine = nullptr;
        QString settingsFile;
        // The desktop's now-playing display and media keys (MPRIS) for the engine; off in tests,
        // which share one session bus.
        bool systemNowPlaying = false;
    };

    // `context` must outlive the shell.
    AppShell(AppContext *context, Options options, QObject *parent = nullptr);
    ~AppShell() override;

    // The application's names. The display name is the main window's title, so the desktop
    // does not add it a second time ("Lirra", not "Lirra — Lirra").
    static void setApplicationNames();

    // The instance QML gets; set by main (and tests) before QML first uses AppShell.
    static void setInstance(AppShell *shell);
    static AppShell *instance();
    static AppShell *create(QQmlEngine *, QJSEngine *);

    AppContext *context() const { return m_context; }
    AppContext *contextObject() const { return m_context; }
    QString stageName() const;
    bool isOfflineMode() const { return m_context && m_context->isOfflineMode(); }
    QString sessionIdentity() const;
    QString userName() const;
    QString serverURL() const;
    QString libraryId() const;
    const QString &libraryName() const { return m_libraryName; }
    UserContext *userContext() const { return m_userContext; }
    UserContext *userContextObject() const { return m_userContext; }
    int sessionSerial() const { return m_sessionSerial; }
    QString accentColor() const;
    void setAccentColor(const QString &name);
    bool hasDonated() const;

    // The start-up restore of the saved login; runs once per launch (later calls do nothing).
    Q_INVOKABLE void restoreSession();
    // The once-per-installation donation restore.
    Q_INVOKABLE void restoreDonationState();
    // Another launch asked this one to come forward.
    void raiseRequested() { Q_EMIT showMainWindowRequested(); }
    // Quits (menu, key or tray): the handler runs, by default the end of the event loop.
    Q_INVOKABLE void quit();
    void setQuitHandler(std::function<void()> handler) { m_quitHandler = std::move(handler); }
    // Qt 6.4's menu bar stays in its "menus open" mode when a menu closes by Escape or an outside
    // click while the pointer rests on its title: the next click on a title then closes the menu
    // its hover has just opened. Taking the bar out of that mode (its own key for closing the
    // current menu) makes the next click open a menu again.
    Q_INVOKABLE void settleMenuBar(QObject *menuBar);

Q_SIGNALS:
    void stageChanged();
    void libraryNameChanged();
    void userContextChanged();
    void accentColorChanged();
    void hasDonatedChanged();
    void showMainWindowRequested();
    void showSettingsRequested();
    // A notice the main window shows over whatever page is on screen.
    void noticeRequested(const QString &message);

private:
    void onStageChanged();
    bool sessionIsCurrent(const QString &identity) const;
    QCoro::Task<void> loadLibraryName(JellyfinClient client, QString libraryId);

    QPointer<AppContext> m_context;
    Options m_options;
    bool m_restoreStarted = false;
    bool m_donationStarted = false;
    QString m_identity;
    int m_sessionSerial = 0;
    QPointer<UserContext> m_userContext;
    QString m_libraryName;
    std::unique_ptr<StoreService> m_store;
    // Shared with a running restore, which may outlive the shell.
    std::shared_ptr<DonationFlags> m_donationFlags;
    std::unique_ptr<MprisService> m_mpris;
    std::shared_ptr<SystemNowPlayingSyncer> m_nowPlaying;
    std::function<void()> m_quitHandler;
};

} // namespace lirra
