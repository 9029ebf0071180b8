#include "Theme.h"

#include <QLoggingCategory>
#include <algorithm>

Q_LOGGING_CATEGORY(lcTheme, "lirra.Theme")

namespace lirra {

namespace {
struct Accent {
    const char *name;
    QRgb rgb;
};
// The dark appearance's system colours.
constexpr Accent kAccents[] = {
    {"purple", 0xbf5af2}, {"pink", 0xff375f},   {"red", 0xff453a},
    {"orange", 0xff9f0a}, {"yellow", 0xffd60a}, {"green", 0x30d158},
};
} // namespace

Theme::Theme(QObject *parent)
    : QObject(parent)
{
}

void Theme::setAccentName(const QString &name)
{
    if (name == m_accentName)
        return;
    m_accentName = name;
    Q_EMIT accentChanged();
}

QStringList Theme::accentNames() const
{
    QStringList names;
    for (const auto &a : kAccents)
        names << QString::fromLatin1(a.name);
    return names;
}

QColor Theme::accentColorFor(const QString &name) const
{
    for (const auto &a : kAccents) {
        if (name == QLatin1String(a.name))
            return QColor(a.rgb);
    }
    qCWarning(lcTheme, "unknown accent colour \"%s\": using red", qUtf8Printable(name));
    return QColor(0xff453a);
}

QColor Theme::withOpacity(const QColor &color, qreal opacity) const
{
    QColor c = color;
    c.setAlphaF(static_cast<float>(color.alphaF() * std::clamp(opacity, 0.0, 1.0)));
    return c;
}

} // namespace lirra
