#pragma once

// The custom-header editor of one server: the rows as the user typed them, and every change
// stored for that server at once. A row the client would refuse to send (a name that is not an
// HTTP token, a value with a line break) stays in the editor marked invalid and is not stored.

#include "api/CustomHeaders.h"

#include <QCoroTask>
#include <QObject>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace lirra {

class CustomHeadersPageViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Setting the server loads its stored list.
    Q_PROPERTY(QString serverURL READ serverURLText WRITE setServerURLText NOTIFY serverURLChanged)
    // False for an address that names no server (nothing could be stored for it).
    Q_PROPERTY(bool hasServer READ hasServer NOTIFY serverURLChanged)
    // Rows: {id, name, value, state}; state is "empty", "valid" or "invalid".
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)

public:
    explicit CustomHeadersPageViewModel(QObject *parent = nullptr);

    QString serverURLText() const { return m_url.toString(); }
    void setServerURLText(const QString &url);
    const QUrl &serverURL() const { return m_url; }
    bool hasServer() const { return !CustomHeaders::serverKey(m_url).isEmpty(); }
    QVariantList rows() const;
    const QList<CustomHeaders::Header> &headers() const { return m_headers; }
    const QString &errorMessage() const { return m_errorMessage; }

    enum class RowState { empty, valid, invalid };
    static RowState stateOf(const CustomHeaders::Header &header);
    // What is stored: the sendable rows, in order.
    QList<CustomHeaders::Header> storableHeaders() const;

    Q_INVOKABLE void addHeader();
    Q_INVOKABLE void setName(int row, const QString &name);
    Q_INVOKABLE void setValue(int row, const QString &value);
    Q_INVOKABLE void removeHeader(int row);

    // The last store, awaitable for tests.
    QCoro::Task<void> store();

Q_SIGNALS:
    void serverURLChanged();
    void rowsChanged();
    void errorMessageChanged();

private:
    void changed();
    void setErrorMessage(const QString &message);

    QUrl m_url;
    QList<CustomHeaders::Header> m_headers;
    QList<CustomHeaders::Header> m_lastStored;
    QString m_errorMessage;
};

} // namespace lirra
