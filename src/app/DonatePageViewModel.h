#pragma once

// The "Support the App" page's state: the wallet address (configuration of the build, used
// exactly as configured everywhere), the QR payload "ethereum:" + address, and whether the
// address was copied. Copying puts exactly the address on the clipboard as plain text; the
// flag stays true for the life of the page.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace lirra {

class DonatePageViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString walletAddress READ walletAddress CONSTANT)
    Q_PROPERTY(QString qrPayload READ qrPayload CONSTANT)
    Q_PROPERTY(bool copied READ copied NOTIFY copiedChanged)

public:
    using QObject::QObject;

    static QString walletAddress();
    static QString qrPayload() { return QStringLiteral("ethereum:") + walletAddress(); }

    bool copied() const { return m_copied; }
    Q_INVOKABLE void copyAddress();

Q_SIGNALS:
    void copiedChanged();

private:
    bool m_copied = false;
};

} // namespace lirra
