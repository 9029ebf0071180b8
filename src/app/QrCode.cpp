#include "QrCode.h"

#include <QPainter>

#include <qrencode.h>

#include <memory>

namespace lirra {

std::optional<QrCode> QrCode::encode(const QByteArray &payload)
{
    if (payload.isEmpty())
        return std::nullopt;
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(payload.size()), reinterpret_cast<const unsigned char *>(payload.constData()), 0,
                          QR_ECLEVEL_M),
        &QRcode_free);
    if (!code || code->width <= 0)
        return std::nullopt;
    QrCode out;
    out.m_size = code->width;
    out.m_modules.resize(qsizetype(code->width) * code->width);
    for (qsizetype i = 0; i < out.m_modules.size(); ++i)
        out.m_modules[i] = (code->data[i] & 1) != 0;
    return out;
}

QImage QrCode::image(int moduleSize, int quietZone) const
{
    const int side = (m_size + 2 * quietZone) * moduleSize;
    QImage img(side, side, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int y = 0; y < m_size; ++y) {
        for (int x = 0; x < m_size; ++x) {
            if (isDark(x, y))
                p.fillRect((x + quietZone) * moduleSize, (y + quietZone) * moduleSize, moduleSize, moduleSize, Qt::black);
        }
    }
    return img;
}

} // namespace lirra
