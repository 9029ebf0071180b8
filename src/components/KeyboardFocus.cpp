#include "KeyboardFocus.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QQuickItem>

#include <algorithm>

namespace lirra {

namespace {

// One mode for the whole application: every engine's instance reads and announces it.
bool g_shown = false;
QList<QPointer<KeyboardFocus>> &instances()
{
    static QList<QPointer<KeyboardFocus>> list;
    return list;
}

// A key that moves the focus or the current item (Tab, Backtab, the arrows, Home, End, the page
// keys), also with Shift or Alt; shortcuts with Ctrl or Meta and every other key (typing,
// Escape, Return, Space) leave the mode as it is.
bool isKeyboardUse(const QKeyEvent &key)
{
    if (key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return false;
    switch (key.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

void setShown(bool shown)
{
    if (g_shown == shown)
        return;
    g_shown = shown;
    for (const QPointer<KeyboardFocus> &instance : instances())
        if (instance)
            Q_EMIT instance->shownChanged();
}

// The new position of a scroll axis that shows [start, end) (in content coordinates) inside
// [position, position + size), bounded by the content's range.
qreal revealed(qreal position, qreal size, qreal start, qreal end, qreal margin, qreal lowest, qreal highest)
{
    qreal wanted = position;
    if (end - start + 2 * margin > size)
        wanted = start - margin; // larger than the view: its start
    else if (start - margin < position)
        wanted = start - margin;
    else if (end + margin > position + size)
        wanted = end + margin - size;
    return std::clamp(wanted, lowest, std::max(lowest, highest));
}


// Watches the whole application's input from its start, before any view asks for the mode.
class InputWatcher : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (isKeyboardUse(*static_cast<QKeyEvent *>(event)))
                setShown(true);
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
            setShown(false);
            break;
        case QEvent::FocusIn: {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
                setShown(true);
            else if (reason == Qt::MouseFocusReason)
                setShown(false);
            break;
        }
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

void watchInput()
{
    QCoreApplication *app = QCoreApplication::instance();
    app->installEventFilter(new InputWatcher(app));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchInput)

KeyboardFocus::KeyboardFocus(QObject *parent) : QObject(parent)
{
    instances().removeAll(nullptr);
    instances().append(this);
}

KeyboardFocus::~KeyboardFocus()
{
    instances().removeAll(this);
}

bool KeyboardFocus::shown() const
{
    return g_shown;
}

void KeyboardFocus::reveal(QQuickItem *item, double margin) const
{
    if (!item)
        return;
    for (QQuickItem *view = item->parentItem(); view; view = view->parentItem()) {
        if (!view->inherits("QQuickFlickable"))
            continue;
        auto *content = view->property("contentItem").value<QQuickItem *>();
        if (!content)
            continue;
        const QRectF r = item->mapRectToItem(content, QRectF(0, 0, item->width(), item->height()));
        const auto number = [view](const char *name) { return view->property(name).toReal(); };
        if (number("contentWidth") + number("leftMargin") + number("rightMargin") > view->width()) {
            const qreal lowest = number("originX") - number("leftMargin");
            const qreal highest = number("originX") + number("contentWidth") + number("rightMargin") - view->width();
            const qreal x = revealed(number("contentX"), view->width(), r.left(), r.right(), margin, lowest, highest);
            if (!qFuzzyCompare(x, number("contentX")))
                view->setProperty("contentX", x);
        }
        if (number("contentHeight") + number("topMargin") + number("bottomMargin") > view->height()) {
            const qreal lowest = number("originY") - number("topMargin");
            const qreal highest = number("originY") + number("contentHeight") + number("bottomMargin") - view->height();
            const qreal y = revealed(number("contentY"), view->height(), r.top(), r.bottom(), margin, lowest, highest);
            if (!qFuzzyCompare(y, number("contentY")))
                view->setProperty("contentY", y);
        }
    }
}

} // namespace lirra
