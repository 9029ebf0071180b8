#include "NotificationImage.h"

#include <QBuffer>
#include <QDBusMetaType>
#include <QImageReader>

namespace lirra {

std::optional<NotificationImage> NotificationImage::fromEncoded(const QByteArray &bytes, int maxSide)
{
    if (bytes.isEmpty())
        return std::nullopt;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // Let the decoder scale while reading (cheap for JPEG) instead of decoding full size.
    if (size.isValid() && (size.width() > maxSide || size.height() > maxSide))
        reader.setScaledSize(size.scaled(maxSide, maxSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage image;
    if (!reader.read(&image))
        return std::nullopt;
    return fromImage(image, maxSide);
}

std::optional<NotificationImage> NotificationImage::fromImage(const QImage &source, int maxSide)
{
    if (source.isNull() || maxSide <= 0)
        return std::nullopt;
    QImage image = source;
    if (image.width() > maxSide || image.height() > maxSide)
        image = image.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const bool alpha = image.hasAlphaChannel();
    image = image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (image.isNull())
        return std::nullopt;

    NotificationImage out;
    out.width = image.width();
    out.height = image.height();
    out.rowStride = static_cast<int>(image.bytesPerLine());
    out.hasAlpha = alpha;
    out.bitsPerSample = 8;
    out.channels = alpha ? 4 : 3;
    out.data = QByteArray(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes());
    return out;
}

void NotificationImage::registerMetaType()
{
    qDBusRegisterMetaType<NotificationImage>();
}

QDBusArgument &operator<<(QDBusArgument &argument, const NotificationImage &image)
{
    argument.beginStructure();
    argument << image.width << image.height << image.rowStride << image.hasAlpha << image.bitsPerSample
             << image.channels << image.data;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, NotificationImage &image)
{
    argument.beginStructure();
    argument >> image.width >> image.height >> image.rowStride >> image.hasAlpha >> image.bitsPerSample
        >> image.channels >> image.data;
    argument.endStructure();
    return argument;
}

} // namespace lirra
