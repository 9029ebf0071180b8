#pragma once

// The settings window's state beyond the stored settings its rows bind to directly: the chosen
// tab (stored under "settings.tab", default general), the signed-in account, the music
// libraries the library picker offers (the server's views of collection type music; asked only
// while online), the store's three usage figures and the removal of every download.

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

Q_MOC_INCLUDE("session/UserContext.h")
Q_MOC_INCLUDE("session/AppContext.h")

namespace lirra {

class AppContext;
class UserContext;
class StoredSettings;
class JellyfinDownloadManager;
class JellyfinClient;

class SettingsPageViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(lirra::AppContext *appContext READ appContextObject WRITE setAppContextObject NOTIFY appContextChanged)
    Q_PROPERTY(lirra::UserContext *userContext READ userContextObject WRITE setUserContextObject NOTIFY userContextChanged)
    Q_PROPERTY(lirra::StoredSettings *settings READ settings NOTIFY appContextChanged)
    // "general", "offline", "stream" or "lyrics".
    Q_PROPERTY(QString tab READ tab WRITE setTab NOTIFY tabChanged)
    Q_PROPERTY(QStringList tabs READ tabs CONSTANT)

    Q_PROPERTY(bool isSignedIn READ isSignedIn NOTIFY userContextChanged)
    Q_PROPERTY(bool isOfflineMode READ isOfflineMode NOTIFY userContextChanged)
    Q_PROPERTY(QString userName READ userName NOTIFY userContextChanged)
    Q_PROPERTY(QString serverURL READ serverURL NOTIFY userContextChanged)
    Q_PROPERTY(QUrl avatarUrl READ avatarUrl NOTIFY userContextChanged)

    // [{id, name}] of the music libraries; "idle", "loading", "loaded", "failed" or "offline".
    Q_PROPERTY(QVariantList libraries READ libraries NOTIFY librariesChanged)
    Q_PROPERTY(QString librariesState READ librariesState NOTIFY librariesChanged)
    Q_PROPERTY(QString librariesError READ librariesError NOTIFY librariesChanged)
    Q_PROPERTY(QString libraryId READ libraryId NOTIFY userContextChanged)

    Q_PROPERTY(QString trackBytesText READ trackBytesText NOTIFY usageChanged)
    Q_PROPERTY(QString artworkBytesText READ artworkBytesText NOTIFY usageChanged)
    Q_PROPERTY(QString metadataBytesText READ metadataBytesText NOTIFY usageChanged)
    Q_PROPERTY(qint64 totalBytes READ totalBytes NOTIFY usageChanged)
    // The last removal's outcome ("" until one ran) and whether it failed.
    Q_PROPERTY(QString removalMessage READ removalMessage NOTIFY removalMessageChanged)
    Q_PROPERTY(bool removalFailed READ removalFailed NOTIFY removalMessageChanged)

    // The pickers' options, [{value, label}] in the order shown; `value` is the stored form the
    // settings' QML properties take (the boost as its number).
    Q_PROPERTY(QVariantList transcodeModeOptions READ transcodeModeOptions CONSTANT)
    Q_PROPERTY(QVariantList bitRateOptions READ bitRateOptions CONSTANT)
    Q_PROPERTY(QVariantList normalizationModeOptions READ normalizationModeOptions CONSTANT)
    Q_PROPERTY(QVariantList boostOptions READ boostOptions CONSTANT)
    Q_PROPERTY(QVariantList downloadQualityOptions READ downloadQualityOptions CONSTANT)
    Q_PROPERTY(QVariantList languageOptions READ languageOptions CONSTANT)

public:
    static inline const QString tabKey = QStringLiteral("settings.tab");

    explicit SettingsPageViewModel(QObject *parent = nullptr);
    ~SettingsPageViewModel() override;

    AppContext *appContextObject() const;
    void setAppContextObject(AppContext *object);
    UserContext *userContextObject() const;
    void setUserContextObject(UserContext *object);
    StoredSettings *settings() const;

    QString tab() const;
    void setTab(const QString &tab);
    static QStringList tabs();

    bool isSignedIn() const { return m_userCtx != nullptr; }
    bool isOfflineMode() const;
    QString userName() const;
    QString serverURL() const;
    QUrl avatarUrl() const;

    const QVariantList &libraries() const { return m_libraries; }
    const QString &librariesState() const { return m_librariesState; }
    const QString &librariesError() const { return m_librariesError; }
    QString libraryId() const;

    QString trackBytesText() const;
    QString artworkBytesText() const;
    QString metadataBytesText() const;
    qint64 totalBytes() const { return m_trackBytes + m_artworkBytes + m_metadataBytes; }
    const QString &removalMessage() const { return m_removalMessage; }
    bool removalFailed() const { return m_removalFailed; }

    // Asks the server for the user's views (online only).
    Q_INVOKABLE void loadLibraries();
    // Makes another music library the session's: the saved login remembers it and the main
    // page is built again for it.
    Q_INVOKABLE void selectLibrary(const QString &libraryId);
    Q_INVOKABLE void refreshUsage();
    // After the user confirmed: every download goes; the figures are measured again.
    Q_INVOKABLE void removeAllDownloads();

    static QString formatBytes(qint64 bytes);
    static QVariantList transcodeModeOptions();
    static QVariantList bitRateOptions();
    static QVariantList normalizationModeOptions();
    static QVariantList boostOptions();
    static QVariantList downloadQualityOptions();
    static QVariantList languageOptions();

Q_SIGNALS:
    void appContextChanged();
    void userContextChanged();
    void tabChanged();
    void librariesChanged();
    void usageChanged();
    void removalMessageChanged();

private:
    std::shared_ptr<JellyfinDownloadManager> store() const;
    void adoptUserContext(UserContext *ctx);
    // Server, user and token of a signed-in client; empty offline.
    static QString accountOf(const JellyfinClient &client);

    QPointer<AppContext> m_appCtx;
    QPointer<UserContext> m_userCtx;
    QVariantList m_libraries;
    QString m_librariesState = QStringLiteral("idle");
    QString m_librariesError;
    quint64 m_libraryRequest = 0;
    bool m_librariesWanted = false;
    qint64 m_trackBytes = 0;
    qint64 m_artworkBytes = 0;
    qint64 m_metadataBytes = 0;
    QString m_removalMessage;
    bool m_removalFailed = false;
    QMetaObject::Connection m_indexConnection;
    QMetaObject::Connection m_goneConnection;
    QMetaObject::Connection m_usageConnection;
    QString m_librariesAccount; // the account the loaded list belongs to (see accountOf)
};

} // namespace lirra
