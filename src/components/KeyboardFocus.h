#pragma once

// Whether focus marks are drawn: as desktop toolkits do, the focus ring shows once the user
// moves about with the keyboard (Tab, Backtab, the arrows, Home, End, the page keys, or focus
// given for a Tab) and hides once the pointer is used, so a clicked tile or row gets no ring.
// Also brings an item that took the keyboard focus into view inside every Flickable around it.

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace lirra {

class KeyboardFocus : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The last input was the keyboard's: focus marks show.
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)

public:
    explicit KeyboardFocus(QObject *parent = nullptr);
    ~KeyboardFocus() override;

    bool shown() const;

    // Scrolls each Flickable that holds `item` (innermost first) just far enough to show it
    // whole, with `margin` around it where there is room. Nothing when it is shown already.
    Q_INVOKABLE void reveal(QQuickItem *item, double margin = 4) const;

Q_SIGNALS:
    void shownChanged();
};

} // namespace lirra
