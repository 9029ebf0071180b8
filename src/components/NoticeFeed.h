#pragma once

// QML's view of the session's ActionNotices: the latest notice and a signal per notice, for
// the toast the main page shows.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("session/UserContext.h")

namespace lirra {

class UserContext;

class NoticeFeed : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(lirra::UserContext *userContext READ userContextObject WRITE setUserContextObject NOTIFY userContextChanged)
    Q_PROPERTY(QString latest READ latest NOTIFY posted)
    // False when the latest notice tells what was done rather than what failed.
    Q_PROPERTY(bool latestIsFailure READ latestIsFailure NOTIFY posted)
    // The latest notice is a failure because the server no longer accepts the sign-in.
    Q_PROPERTY(bool latestOffersSignIn READ latestOffersSignIn NOTIFY latestOffersSignInChanged)

public:
    explicit NoticeFeed(QObject *parent = nullptr);

    UserContext *userContextObject() const;
    void setUserContextObject(UserContext *object);
    QString latest() const { return m_latest; }
    bool latestIsFailure() const { return m_latestIsFailure; }
    bool latestOffersSignIn() const { return m_latestOffersSignIn; }

Q_SIGNALS:
    void userContextChanged();
    void posted(const QString &message);
    void latestOffersSignInChanged();

private:
    void setLatestOffersSignIn(bool offers);

    QPointer<UserContext> m_userCtx;
    QMetaObject::Connection m_connection;
    QMetaObject::Connection m_infoConnection;
    QMetaObject::Connection m_signInConnection;
    QString m_latest;
    bool m_latestIsFailure = true;
    bool m_latestOffersSignIn = false;
};

} // namespace lirra
