#pragma once

#include <QByteArray>
#include <QDBusArgument>
#include <QImage>
#include <QMetaType>
#include <optional>

namespace lirra {

// The raw pixels of a notification's "image-data" hint, D-Bus type (iiibiiay): width, height,
// row stride, has alpha, bits per sample, channels, data.
struct NotificationImage
{
    int width = 0;
    int height = 0;
    int rowStride = 0;
    bool hasAlpha = false;
    int bitsPerSample = 8;
    int channels = 3;
    QByteArray data;

    // Decodes encoded image bytes (JPEG, PNG, ...) scaled down to fit maxSide x maxSide;
    // nothing when the bytes are not an image.
    static std::optional<NotificationImage> fromEncoded(const QByteArray &bytes, int maxSide);
    static std::optional<NotificationImage> fromImage(const QImage &image, int maxSide);

    static void registerMetaType();
};

QDBusArgument &operator<<(QDBusArgument &argument, const NotificationImage &image);
const QDBusArgument &operator>>(const QDBusArgument &argument, NotificationImage &image);

} // namespace lirra

Q_DECLARE_METATYPE(lirra::NotificationImage)
