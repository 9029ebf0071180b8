#pragma once

// One entry of a context menu as the menu builders make it and the QML menu draws it: an
// action with its title and symbol, a divider, or a submenu. The builders decide what a menu
// offers, so the gates are tested without a window; the view only draws the list and hands
// the chosen action back to its model.

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QVariantList>

namespace lirra {

struct MenuEntry {
    enum class Kind { action, divider, submenu };

    Kind kind = Kind::action;
    QString action;   // what the model runs ("play", "goToArtist", ...)
    QString argument; // the artist id of an artist entry
    QString title;    // as shown
    QString symbol;   // the design's symbol name
    QString subtitle; // a second, smaller line under the title (may be empty)
    bool destructive = false;
    QList<MenuEntry> children; // submenu entries

    static MenuEntry item(QString action, QString title, QString symbol, bool destructive = false);
    static MenuEntry divider();
    static MenuEntry submenu(QString title, QString symbol, QList<MenuEntry> children);

    // {kind, action, argument, title, text, subtitle, symbol, destructive, children}; `text` is the title
    // with "&" doubled, as menu texts take it (a single "&" marks a mnemonic).
    QVariantMap toVariant() const;
};

QVariantList toVariantList(const QList<MenuEntry> &entries);

// A title for a menu text: every "&" doubled.
QString menuText(const QString &title);

// Translation context of the menu titles.
class MenuText
{
    Q_DECLARE_TR_FUNCTIONS(MenuText)
};

} // namespace lirra
