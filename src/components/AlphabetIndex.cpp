#include "AlphabetIndex.h"

#include <algorithm>
#include <cmath>

namespace lirra {

AlphabetIndex::AlphabetIndex(QObject *parent)
    : QObject(parent)
{
}

QStringList AlphabetIndex::letters(bool ascending)
{
    QStringList out;
    out.reserve(27);
    for (char c = 'A'; c <= 'Z'; ++c)
        out.append(QString(QLatin1Char(c)));
    if (ascending)
        out.prepend(QStringLiteral("#"));
    else {
        std::reverse(out.begin(), out.end());
        out.append(QStringLiteral("#"));
    }
    return out;
}

QString AlphabetIndex::letterOf(const QString &name)
{
    // Decomposed, the accents are marks of their own that folding drops.
    const QString decomposed = name.normalized(QString::NormalizationForm_D);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing && c.category() != QChar::Mark_Enclosing
            && c.category() != QChar::Mark_SpacingCombining)
            folded.append(c);
    }
    const QString upper = folded.toUpper();
    for (const QChar c : upper) {
        if (c.isSpace())
            continue;
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            return QString(c);
        break;
    }
    return QStringLiteral("#");
}

QHash<QString, QString> AlphabetIndex::firstIdByLetter(const QList<QPair<QString, QString>> &entries)
{
    QHash<QString, QString> out;
    for (const auto &[id, name] : entries) {
        const QString key = letterOf(name);
        if (!out.contains(key))
            out.insert(key, id);
    }
    return out;
}

std::optional<QString> AlphabetIndex::choose(const QStringList &letters, const QSet<QString> &available, double y, double height)
{
    const int n = int(letters.size());
    if (n == 0 || !(height > 0) || !std::isfinite(y))
        return std::nullopt;
    const double scaled = std::trunc(y / height * n);
    const int index = int(std::clamp(scaled, 0.0, double(n - 1)));
    if (available.contains(letters.at(index)))
        return letters.at(index);
    for (int i = index - 1; i >= 0; --i) {
        if (available.contains(letters.at(i)))
            return letters.at(i);
    }
    for (int i = index + 1; i < n; ++i) {
        if (available.contains(letters.at(i)))
            return letters.at(i);
    }
    return std::nullopt;
}

QString AlphabetIndex::chooseAt(const QStringList &letters, const QStringList &available, double y, double height) const
{
    return choose(letters, QSet<QString>(available.cbegin(), available.cend()), y, height).value_or(QString());
}

QVariantMap AlphabetIndex::firstIds(const QVariantList &entries) const
{
    QList<QPair<QString, QString>> pairs;
    pairs.reserve(entries.size());
    for (const QVariant &v : entries) {
        const QVariantMap m = v.toMap();
        pairs.append({m.value(QStringLiteral("id")).toString(), m.value(QStringLiteral("name")).toString()});
    }
    QVariantMap out;
    const QHash<QString, QString> map = firstIdByLetter(pairs);
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

} // namespace lirra
