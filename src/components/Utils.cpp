#include "Utils.h"

#include "FormatTime.h"
#include "GridLayout.h"

#include <QDateTime>
#include <QDebug>
#include <QKeySequence>
#include <QRandomGenerator>
#include <cmath>
#include <QtGlobal>
#include <limits>

namespace lirra {

Utils::Utils(QObject *parent)
    : QObject(parent)
{
}

QString Utils::formatTime(double seconds) const
{
    return lirra::formatTime(seconds);
}

QVariantList Utils::gridColumns(bool narrow) const
{
    QVariantList out;
    for (const GridItem &item : lirra::gridColumns(narrow)) {
        QVariantMap m;
        m.insert(QStringLiteral("kind"),
                 item.kind == GridItem::Kind::Adaptive ? QStringLiteral("adaptive") : QStringLiteral("flexible"));
        m.insert(QStringLiteral("minimum"), item.minimum);
        if (item.maximum)
            m.insert(QStringLiteral("maximum"), *item.maximum);
        if (item.spacing)
            m.insert(QStringLiteral("spacing"), *item.spacing);
        out.append(m);
    }
    return out;
}

QVariantMap Utils::gridMetrics(bool narrow, double availableWidth) const
{
    const GridMetrics g = lirra::gridMetrics(narrow, availableWidth);
    return {{QStringLiteral("columns"), g.columns},
            {QStringLiteral("itemWidth"), g.itemWidth},
            {QStringLiteral("spacing"), g.spacing}};
}

int Utils::compareOptional(const QVariant &left, const QVariant &right) const
{
    const bool l = left.isValid() && !left.isNull();
    const bool r = right.isValid() && !right.isNull();
    if (!l || !r)
        return l == r ? 0 : (l ? 1 : -1);
    const QPartialOrdering o = QVariant::compare(left, right);
    if (o == QPartialOrdering::Less)
        return -1;
    if (o == QPartialOrdering::Greater)
        return 1;
    return 0;
}

bool Utils::hideImages() const
{
    return qEnvironmentVariable("HIDE_IMAGE") == QLatin1String("1");
}

QString Utils::mockedAlbumImageBase()
{
    // The host that serves the stock images; a deployment may point elsewhere.
    const QString base = qEnvironmentVariable("LIRRA_MOCK_IMAGE_BASE");
    return base.isEmpty() ? QStringLiteral("https://images.lirra-player.org/") : base;
}

QUrl Utils::mockedAlbumImageUrl() const
{
    const int n = static_cast<int>(QRandomGenerator::global()->bounded(1, 14));
    QString base = mockedAlbumImageBase();
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return QUrl(base + QStringLiteral("lirra/mocked-album-images/") + QString::number(n) + QStringLiteral(".png"));
}

double Utils::playingBarHeight(double minHeight, double maxHeight, double phase, double time) const
{
    const double x = phase + time / 0.8;
    const double f = x - std::trunc(x);
    return minHeight + (maxHeight - minHeight) * (std::sin(2 * M_PI * f) + 1) / 2;
}

double Utils::animationClock() const
{
    static const qint64 reference = QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    return double(QDateTime::currentMSecsSinceEpoch() - reference) / 1000.0;
}

QString Utils::shortcutText(const QVariant &shortcut) const
{
    QKeySequence sequence;
    if (!shortcut.isValid() || shortcut.isNull())
        return {};
    if (shortcut.metaType().id() == QMetaType::QKeySequence)
        sequence = shortcut.value<QKeySequence>();
    else if (shortcut.metaType().id() == QMetaType::QString)
        sequence = QKeySequence(shortcut.toString());
    else if (bool isNumber = false; (shortcut.toInt(&isNumber), isNumber))
        sequence = QKeySequence(QKeySequence::StandardKey(shortcut.toInt()));
    else
        qWarning() << "shortcut of unknown form:" << shortcut;
    return sequence.toString(QKeySequence::NativeText);
}

} // namespace lirra
