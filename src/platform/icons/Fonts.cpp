#include "Fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMutex>

Q_LOGGING_CATEGORY(lcFonts, "lirra.Fonts")

namespace lirra {

QString symbolFontPath()
{
    return QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf");
}

QString symbolFontFamily()
{
    static QMutex mutex;
    static bool tried = false;
    static QString family;
    QMutexLocker lock(&mutex);
    if (!tried) {
        tried = true;
        const int id = QFontDatabase::addApplicationFont(symbolFontPath());
        const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        if (families.isEmpty())
            qCWarning(lcFonts, "icon font could not be loaded from %s (install fonts-material-design-icons-iconfont)",
                      qUtf8Printable(symbolFontPath()));
        else
            family = families.first();
    }
    return family;
}

void installFonts()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    symbolFontFamily();

    // A neutral sans for every text; the fallbacks cover systems without DejaVu.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("sans-serif")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(13);
    QGuiApplication::setFont(font);
}

} // namespace lirra
