#pragma once

// QML's view of the symbol table: the icon font's family and the glyph of a symbol name.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace lirra {

class Symbols : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)

public:
    explicit Symbols(QObject *parent = nullptr);

    QString fontFamily() const;

    // The glyph to draw; an unknown name gives the fallback glyph and a warning.
    Q_INVOKABLE QString glyph(const QString &name) const;
    Q_INVOKABLE bool contains(const QString &name) const;
    Q_INVOKABLE QString materialName(const QString &name) const;
};

} // namespace lirra
