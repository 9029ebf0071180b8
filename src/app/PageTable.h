#pragma once

// Where the QML file of each page and each main-window part lives (singleton `Pages`): the
// navigation stacks, the sheets and the overlays ask it by component name. A page whose file is
// not in the module yet shows the plain placeholder page with its title, and an overlay whose
// file is missing shows nothing, so a new page only needs its line in the table below (and the
// entries already name the folders the pages belong in).

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace lirra {

class PageTable : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Pages)
    QML_SINGLETON

    Q_PROPERTY(QUrl placeholder READ placeholder CONSTANT)

public:
    explicit PageTable(QObject *parent = nullptr);

    // The page's file when it is built, else nothing.
    Q_INVOKABLE QUrl sourceOf(const QString &component) const;
    Q_INVOKABLE bool isBuilt(const QString &component) const { return !sourceOf(component).isEmpty(); }
    // The page's file, or the placeholder page.
    Q_INVOKABLE QUrl pageSource(const QString &component) const;
    static QUrl placeholder();

    // The file of a component in the table (built or not); empty for a name not in it.
    static QString tablePath(const QString &component);
};

} // namespace lirra
