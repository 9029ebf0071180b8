#pragma once

// Every keyboard shortcut of the player, in one table: the now-playing bar, the volume control,
// the search key and the menu commands make their bindings from it, and the shortcut help lists
// its rows that carry a help section, so what the help shows cannot drift from what is bound.
// Each row names the action its owner runs (NowPlayingBarModel::trigger, the volume control's
// own, the navigation page, the menu bar), the key sequence in Qt's portable form, the keys as
// the help shows them, and what it does.

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace lirra {

class PlayerShortcuts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QVariantList bar READ barRows CONSTANT)
    Q_PROPERTY(QVariantList volume READ volumeRows CONSTANT)
    // [{title, rows: [{action, keys, description}]}], the help's sections in order.
    Q_PROPERTY(QVariantList helpSections READ helpSectionRows CONSTANT)

public:
    struct Shortcut {
        const char *group;       // who binds it: "bar", "volume", "navigation", "menu"
        const char *action;      // what its owner runs
        const char *sequence;    // QKeySequence portable text
        const char *keys;        // as the help shows them
        const char *description; // translated in the "PlayerShortcuts" context
        const char *helpSection; // the help's section title; nullptr: not listed (menus show theirs)
    };
    static const QList<Shortcut> &table();

    struct HelpRow {
        QString action;
        QString keys;
        QString description;
    };
    struct HelpSection {
        QString title;
        QList<HelpRow> rows;
    };
    // The rows with a help section, grouped by section in the order sections first appear.
    static QList<HelpSection> helpSections();

    using QObject::QObject;

    // [{action, sequence, keys, description}] of one group, in table order.
    static QVariantList rows(const char *group);
    QVariantList barRows() const { return rows("bar"); }
    QVariantList volumeRows() const { return rows("volume"); }
    QVariantList helpSectionRows() const;
    // The portable sequence of an action of the table; empty for an action it does not have.
    Q_INVOKABLE static QString sequence(const QString &action);
};

} // namespace lirra
