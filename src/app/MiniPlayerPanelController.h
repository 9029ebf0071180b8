#pragma once

// The mini-player panel (singleton `MiniPlayerPanelController`): a 360 by 150 frameless window
// above the others with the desktop mini-player view, made on first use and kept for the run.
// It takes the main window's place while shown and gives it back when it closes, however it
// closes. Its position is kept under "MiniPlayerPanel" and, when shown again (also after a
// relaunch), clamped to the screens there are now: a desktop that lost a monitor never gets a
// panel off screen, and a screen too small for it gets it centred.

#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QJSEngine;
class QWindow;

namespace lirra {

class LocalStorage;

class MiniPlayerPanelController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(bool panelExists READ panelExists NOTIFY panelChanged)
    Q_PROPERTY(bool panelVisible READ panelVisible NOTIFY panelChanged)

public:
    static constexpr QSize panelSize{360, 150};
    static inline const QString positionKey = QStringLiteral("MiniPlayerPanel");

    // Where the panel goes: the saved position moved into the available screen area it overlaps
    // most (else the nearest), centred on that screen when the panel does not fit it; without a
    // saved position, centred on the first screen (the primary).
    static QRect placement(const std::optional<QPoint> &saved, QSize size, const QList<QRect> &availableScreens);
    // "x y w h" as stored; nothing when the text is not that.
    static std::optional<QPoint> parsePosition(const QString &text);

    static MiniPlayerPanelController *shared();
    static MiniPlayerPanelController *create(QQmlEngine *engine, QJSEngine *);

    // The first window whose object name is "MainWindow", or nothing.
    static QQuickWindow *mainWindow();
    // Brings a window forward as the key window (shown normal when hidden or minimised).
    static void bringForward(QWindow *window);

    // Where the panel is built and where its position is kept (nothing: not kept).
    void setQmlEngine(QQmlEngine *engine) { m_engine = engine; }
    void setStorage(LocalStorage *storage) { m_storage = storage; }

    bool panelExists() const { return m_panel != nullptr; }
    bool panelVisible() const;
    // Null while the panel is torn down (its QWindow part still reports to us then).
    QQuickWindow *panel() const { return qobject_cast<QQuickWindow *>(m_panel.data()); }

    Q_INVOKABLE void show();
    Q_INVOKABLE void toggle();
    Q_INVOKABLE void returnToMainWindow();

Q_SIGNALS:
    void panelChanged();
    // The panel could not be built (the message says why).
    void failed(const QString &message);

private:
    // Not default-constructible, so QML takes the one instance from create().
    explicit MiniPlayerPanelController(QObject *parent);
    QQuickWindow *makePanel();
    void panelVisibilityChanged();
    void savePosition();

    QPointer<QQmlEngine> m_engine;
    LocalStorage *m_storage = nullptr;
    QPointer<QWindow> m_panel;
    bool m_closingByReturn = false;
    QTimer m_saveTimer;
};

} // namespace lirra
