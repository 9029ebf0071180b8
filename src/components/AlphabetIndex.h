#pragma once

// The letter strip beside a long alphabetical list: the letters in the list's order, the
// first entry of each letter, and which letter a press on the strip picks. Letters without
// entries are never picked: the nearest available letter before the pressed one wins, else the
// first available one after it.

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace lirra {

class AlphabetIndex : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit AlphabetIndex(QObject *parent = nullptr);

    // "#", "A" … "Z" ascending; "Z" … "A", "#" descending.
    static QStringList letters(bool ascending);
    // The index letter of a name: its first non-blank character with accents folded and
    // upper-cased, when that is "A" to "Z"; "#" for anything else (digits, symbols, other
    // scripts, a blank name).
    static QString letterOf(const QString &name);
    // Each letter's first entry in display order, from (id, name) pairs.
    static QHash<QString, QString> firstIdByLetter(const QList<QPair<QString, QString>> &entries);
    // The letter under a position `y` of a strip `height` tall holding `letters` (above or
    // below the strip: the first or last letter), resolved to an available one; none when
    // nothing is available or the strip has no height.
    static std::optional<QString> choose(const QStringList &letters, const QSet<QString> &available, double y, double height);

    Q_INVOKABLE QStringList lettersFor(bool ascending) const { return letters(ascending); }
    // QML form of choose(): the letter, or an empty text.
    Q_INVOKABLE QString chooseAt(const QStringList &letters, const QStringList &available, double y, double height) const;
    // QML form of firstIdByLetter(): [{id, name}] in, {letter: id} out.
    Q_INVOKABLE QVariantMap firstIds(const QVariantList &entries) const;
};

} // namespace lirra
