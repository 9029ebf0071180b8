#pragma once

// A QR code of given bytes, made with libqrencode in 8-bit mode (the bytes go in exactly as
// given: never upper-cased, never read as text of another mode) at correction level M, and drawn
// without interpolation so its modules stay sharp.

#include <QByteArray>
#include <QImage>
#include <QList>

#include <optional>

namespace lirra {

class QrCode
{
public:
    // Nothing when the bytes cannot be encoded (empty, or too long for any version).
    static std::optional<QrCode> encode(const QByteArray &payload);

    // Modules per side.
    int size() const { return m_size; }
    bool isDark(int x, int y) const { return m_modules.at(y * m_size + x); }
    // Black modules on white, `moduleSize` pixels each, with `quietZone` white modules around.
    QImage image(int moduleSize, int quietZone = 0) const;

private:
    int m_size = 0;
    QList<bool> m_modules;
};

} // namespace lirra
