#include "QrCodeItem.h"

#include <QPainter>

namespace lirra {

QrCodeItem::QrCodeItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(false);
    setSmooth(false);
}

void QrCodeItem::setPayload(const QString &payload)
{
    if (m_payload == payload)
        return;
    m_payload = payload;
    m_code = QrCode::encode(payload.toUtf8());
    Q_EMIT payloadChanged();
    update();
}

void QrCodeItem::paint(QPainter *painter)
{
    if (!m_code)
        return;
    const int side = int(std::min(width(), height()));
    const int module = std::max(1, side / m_code->size());
    const int drawn = module * m_code->size();
    const int x0 = (int(width()) - drawn) / 2;
    const int y0 = (int(height()) - drawn) / 2;
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->fillRect(boundingRect(), Qt::white);
    for (int y = 0; y < m_code->size(); ++y) {
        for (int x = 0; x < m_code->size(); ++x) {
            if (m_code->isDark(x, y))
                painter->fillRect(x0 + x * module, y0 + y * module, module, module, Qt::black);
        }
    }
}

} // namespace lirra
