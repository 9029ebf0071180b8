#include "MenuEntry.h"

#include <QVariantMap>

namespace lirra {

MenuEntry MenuEntry::item(QString action, QString title, QString symbol, bool destructive)
{
    MenuEntry e;
    e.action = std::move(action);
    e.title = std::move(title);
    e.symbol = std::move(symbol);
    e.destructive = destructive;
    return e;
}

MenuEntry MenuEntry::divider()
{
    MenuEntry e;
    e.kind = Kind::divider;
    return e;
}

MenuEntry MenuEntry::submenu(QString title, QString symbol, QList<MenuEntry> children)
{
    MenuEntry e;
    e.kind = Kind::submenu;
    e.title = std::move(title);
    e.symbol = std::move(symbol);
    e.children = std::move(children);
    return e;
}

QVariantMap MenuEntry::toVariant() const
{
    static const QString kinds[] = {QStringLiteral("action"), QStringLiteral("divider"), QStringLiteral("submenu")};
    return {{QStringLiteral("kind"), kinds[int(kind)]},
            {QStringLiteral("action"), action},
            {QStringLiteral("argument"), argument},
            {QStringLiteral("title"), title},
            {QStringLiteral("text"), menuText(title)},
            {QStringLiteral("subtitle"), subtitle},
            {QStringLiteral("symbol"), symbol},
            {QStringLiteral("destructive"), destructive},
            {QStringLiteral("children"), toVariantList(children)}};
}

QVariantList toVariantList(const QList<MenuEntry> &entries)
{
    QVariantList out;
    out.reserve(entries.size());
    for (const MenuEntry &e : entries)
        out.append(e.toVariant());
    return out;
}

QString menuText(const QString &title)
{
    QString out = title;
    out.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return out;
}

} // namespace lirra
