#pragma once

// The shuffle and loop buttons' look for a mode (`PlayerModes` in QML): the symbol, and whether
// it is drawn in the accent colour (an active mode) or the primary colour.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace lirra {

class PlayerModes : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // Modes by their stored names: shuffle "off"/"on", loop "off"/"playlist"/"single".
    Q_INVOKABLE static QString shuffleSymbol(const QString &mode);
    Q_INVOKABLE static bool isShuffleActive(const QString &mode);
    Q_INVOKABLE static QString loopSymbol(const QString &mode);
    Q_INVOKABLE static bool isLoopActive(const QString &mode);
};

} // namespace lirra
