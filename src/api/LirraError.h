#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace lirra {

// Base of every typed error the services throw: it carries the text a user may be shown.
class Error : public std::exception
{
public:
    explicit Error(QString message) : m_message(std::move(message)), m_what(m_message.toUtf8()) {}

    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};

// The text a user is shown for a failure: the message of one of our own errors, else
// `fallback`, else a general one. Other exceptions' what() may name code or hold an address, so
// it is never shown. A null error gets the fallback too.
QString errorText(const std::exception_ptr &error, const QString &fallback = {});

} // namespace lirra
