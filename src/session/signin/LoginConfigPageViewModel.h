#pragma once

// The saved-servers sheet: the saved logins in stored order, which one is active, switching to
// one, moving one to the top, deleting one and adding a new server. A switch that fails hands
// the login to the sign-in page for re-authentication.

#include "api/LocalStorage.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>

#include <optional>

Q_MOC_INCLUDE("session/AppContext.h")

namespace lirra {

class AppContext;

class LoginConfigPageViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(lirra::AppContext *appContext READ appContextObject WRITE setAppContextObject NOTIFY appContextChanged)
    // Rows: {id, name, serverURL, active, switching}.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(QString switchingId READ switchingIdText NOTIFY rowsChanged)

public:
    explicit LoginConfigPageViewModel(QObject *parent = nullptr);

    AppContext *appContext() const { return m_appCtx; }
    void setAppContext(AppContext *context);
    AppContext *appContextObject() const;
    void setAppContextObject(AppContext *context);

    const QList<LocalStorage::LoginConfig> &configs() const { return m_configs; }
    const std::optional<LocalStorage::ActiveLogin> &activeLogin() const { return m_activeLogin; }
    const std::optional<QString> &switchingId() const { return m_switchingId; }
    QString switchingIdText() const { return m_switchingId.value_or(QString()); }
    QVariantList rows() const;
    bool isActive(const LocalStorage::LoginConfig &login) const;

    // Each time the sheet is shown.
    Q_INVOKABLE void load();
    Q_INVOKABLE void switchTo(const QString &loginId);
    Q_INVOKABLE void moveToTop(const QString &loginId);
    Q_INVOKABLE void remove(const QString &loginId);
    Q_INVOKABLE void addServer();

    // Awaitable forms for tests.
    QCoro::Task<void> runSwitch(LocalStorage::LoginConfig login);
    QCoro::Task<void> runDelete(LocalStorage::LoginConfig login);

Q_SIGNALS:
    void appContextChanged();
    void rowsChanged();
    // The sheet closes (a switch succeeded).
    void dismissRequested();
    // A delete could not be done in full (the keyring refused); the message says what remains.
    void failed(const QString &message);

private:
    std::optional<LocalStorage::LoginConfig> find(const QString &loginId) const;

    QPointer<AppContext> m_appCtx;
    QList<LocalStorage::LoginConfig> m_configs;
    std::optional<LocalStorage::ActiveLogin> m_activeLogin;
    std::optional<QString> m_switchingId;
};

} // namespace lirra
