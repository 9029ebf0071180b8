#pragma once

// Draws the QR code of `payload` (its UTF-8 bytes) in whole pixels per module, centred in the
// item, on white. `valid` is false when no code can be made; the view then leaves it out.

#include "QrCode.h"

#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace lirra {

class QrCodeItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString payload READ payload WRITE setPayload NOTIFY payloadChanged)
    Q_PROPERTY(bool valid READ valid NOTIFY payloadChanged)

public:
    explicit QrCodeItem(QQuickItem *parent = nullptr);

    const QString &payload() const { return m_payload; }
    void setPayload(const QString &payload);
    bool valid() const { return m_code.has_value(); }

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void payloadChanged();

private:
    QString m_payload;
    std::optional<QrCode> m_code;
};

} // namespace lirra
