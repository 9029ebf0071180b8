#pragma once

// The new-playlist form: a name (sent exactly as typed), "Visible to all", and the tracks the
// playlist starts with (may be none). "Create" is offered while a name is present and no
// creation runs. On success the form's shown flag turns false (the presenter closes it and may
// reload); on failure the form stays open with its input and the error.

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

Q_MOC_INCLUDE("session/UserContext.h")

namespace lirra {

class UserContext;

class AddPlaylistFormViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(lirra::UserContext *userContext READ userContextObject WRITE setUserContextObject NOTIFY userContextChanged)
    Q_PROPERTY(QStringList trackIds READ trackIds WRITE setTrackIds NOTIFY trackIdsChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(bool isPublic READ isPublic WRITE setIsPublic NOTIFY isPublicChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY canCreateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    // True while the form is shown; set false after a creation.
    Q_PROPERTY(bool isPresented READ isPresented WRITE setIsPresented NOTIFY isPresentedChanged)

public:
    explicit AddPlaylistFormViewModel(QObject *parent = nullptr);

    UserContext *userContextObject() const;
    void setUserContextObject(UserContext *object);
    QStringList trackIds() const { return m_trackIds; }
    void setTrackIds(const QStringList &ids);
    QString name() const { return m_name; }
    void setName(const QString &name);
    bool isPublic() const { return m_isPublic; }
    void setIsPublic(bool isPublic);
    bool isLoading() const { return m_isLoading; }
    bool canCreate() const { return !m_isLoading && !m_name.isEmpty(); }
    QString errorText() const { return m_errorText; }
    bool isPresented() const { return m_isPresented; }
    void setIsPresented(bool presented);

    Q_INVOKABLE void create();

Q_SIGNALS:
    void userContextChanged();
    void trackIdsChanged();
    void nameChanged();
    void isPublicChanged();
    void isLoadingChanged();
    void canCreateChanged();
    void errorTextChanged();
    void isPresentedChanged();
    void created();

private:
    static QCoro::Task<void> runCreate(QPointer<AddPlaylistFormViewModel> self);
    void setLoading(bool loading);
    void setErrorText(const QString &text);

    QPointer<UserContext> m_userCtx;
    QStringList m_trackIds;
    QString m_name;
    bool m_isPublic = false;
    bool m_isLoading = false;
    QString m_errorText;
    bool m_isPresented = true;
};

} // namespace lirra
