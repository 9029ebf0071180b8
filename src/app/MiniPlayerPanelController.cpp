#include "MiniPlayerPanelController.h"

#include "api/LocalStorage.h"

#include <QGuiApplication>
#include <QJSEngine>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>

Q_LOGGING_CATEGORY(lcMiniPlayerPanel, "com.orvane-works.lirra-player.MiniPlayerPanelController")

namespace lirra {

namespace {

QRect centredIn(const QRect &area, QSize size)
{
    return QRect(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2,
                 size.width(), size.height());
}

qint64 squaredDistance(const QRect &area, const QPoint &p)
{
    const qint64 dx = p.x() < area.left() ? area.left() - p.x() : (p.x() > area.right() ? p.x() - area.right() : 0);
    const qint64 dy = p.y() < area.top() ? area.top() - p.y() : (p.y() > area.bottom() ? p.y() - area.bottom() : 0);
    return dx * dx + dy * dy;
}

} // namespace

QRect MiniPlayerPanelController::placement(const std::optional<QPoint> &saved, QSize size,
                                           const QList<QRect> &availableScreens)
{
    if (availableScreens.isEmpty())
        return QRect(saved.value_or(QPoint(0, 0)), size);
    if (!saved)
        return centredIn(availableScreens.first(), size);

    const QRect wanted(*saved, size);
    // The screen the panel overlaps most; with no overlap, the one nearest its centre.
    qsizetype best = -1;
    qint64 bestArea = 0;
    for (qsizetype i = 0; i < availableScreens.size(); ++i) {
        const QRect overlap = availableScreens[i].intersected(wanted);
        const qint64 area = qint64(overlap.width()) * overlap.height();
        if (!overlap.isEmpty() && area > bestArea) {
            bestArea = area;
            best = i;
        }
    }
    if (best < 0) {
        qint64 nearest = std::numeric_limits<qint64>::max();
        for (qsizetype i = 0; i < availableScreens.size(); ++i) {
            const qint64 d = squaredDistance(availableScreens[i], wanted.center());
            if (d < nearest) {
                nearest = d;
                best = i;
            }
        }
    }
    const QRect screen = availableScreens[best];
    if (size.width() > screen.width() || size.height() > screen.height())
        return centredIn(screen, size);
    const int x = std::clamp(wanted.x(), screen.left(), screen.x() + screen.width() - size.width());
    const int y = std::clamp(wanted.y(), screen.top(), screen.y() + screen.height() - size.height());
    return QRect(QPoint(x, y), size);
}

std::optional<QPoint> MiniPlayerPanelController::parsePosition(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return std::nullopt;
    bool okX = false, okY = false;
    const int x = parts[0].toInt(&okX);
    const int y = parts[1].toInt(&okY);
    if (!okX || !okY)
        return std::nullopt;
    return QPoint(x, y);
}

MiniPlayerPanelController::MiniPlayerPanelController(QObject *parent) : QObject(parent) {}

MiniPlayerPanelController *MiniPlayerPanelController::shared()
{
    static QPointer<MiniPlayerPanelController> instance;
    if (!instance) {
        instance = new MiniPlayerPanelController(qApp);
        instance->m_saveTimer.setSingleShot(true);
        instance->m_saveTimer.setInterval(300);
        connect(&instance->m_saveTimer, &QTimer::timeout, instance, &MiniPlayerPanelController::savePosition);
        connect(qApp, &QCoreApplication::aboutToQuit, instance, &MiniPlayerPanelController::savePosition);
    }
    return instance;
}

MiniPlayerPanelController *MiniPlayerPanelController::create(QQmlEngine *engine, QJSEngine *)
{
    MiniPlayerPanelController *controller = shared();
    if (!controller->m_engine)
        controller->m_engine = engine;
    QJSEngine::setObjectOwnership(controller, QJSEngine::CppOwnership);
    return controller;
}

QQuickWindow *MiniPlayerPanelController::mainWindow()
{
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (window->objectName() == QLatin1String("MainWindow"))
            return qobject_cast<QQuickWindow *>(window);
    }
    return nullptr;
}

void MiniPlayerPanelController::bringForward(QWindow *window)
{
    if (!window)
        return;
    if (window->visibility() == QWindow::Hidden || window->visibility() == QWindow::Minimized)
        window->showNormal();
    window->show();
    window->raise();
    window->requestActivate();
}

bool MiniPlayerPanelController::panelVisible() const
{
    return m_panel && m_panel->isVisible();
}

QQuickWindow *MiniPlayerPanelController::makePanel()
{
    QQmlEngine *engine = m_engine;
    if (!engine) {
        if (QQuickWindow *main = mainWindow())
            engine = qmlEngine(main);
    }
    if (!engine) {
        qCWarning(lcMiniPlayerPanel) << "no QML engine to build the panel in";
        Q_EMIT failed(tr("The mini player cannot be shown."));
        return nullptr;
    }
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/Lirra/app/MiniPlayerPanel.qml")));
    QObject *object = component.create();
    auto *panel = qobject_cast<QQuickWindow *>(object);
    if (!panel) {
        qCWarning(lcMiniPlayerPanel) << "cannot build the panel:" << component.errorString();
        delete object;
        Q_EMIT failed(tr("The mini player cannot be shown."));
        return nullptr;
    }
    // Destroyed with the engine that built it (documented safe for objects it parents).
    static_cast<QObject *>(panel)->setParent(engine);
    QJSEngine::setObjectOwnership(panel, QJSEngine::CppOwnership);
    // The panel goes with the engine, and its QWindow part still reports its hiding from its own
    // destructor, when it is no QQuickWindow any more: let go of it as the engine goes.
    connect(engine, &QObject::destroyed, this, [this] {
        if (m_panel)
            disconnect(m_panel, nullptr, this, nullptr);
        m_panel = nullptr;
        m_saveTimer.stop();
        Q_EMIT panelChanged();
    });
    connect(panel, &QWindow::visibleChanged, this, &MiniPlayerPanelController::panelVisibilityChanged);
    connect(panel, &QWindow::xChanged, this, [this] { if (panelVisible()) m_saveTimer.start(); });
    connect(panel, &QWindow::yChanged, this, [this] { if (panelVisible()) m_saveTimer.start(); });
    return panel;
}

void MiniPlayerPanelController::show()
{
    const bool created = !m_panel;
    if (created) {
        m_panel = makePanel();
        if (!m_panel)
            return;
    }
    if (!m_panel->isVisible()) {
        std::optional<QPoint> saved;
        if (m_storage)
            saved = parsePosition(m_storage->settingText(positionKey).value_or(QString()));
        // Shown again in the same run: where the user left it.
        if (!created && !saved)
            saved = m_panel->position();
        QList<QRect> screens;
        if (QScreen *primary = QGuiApplication::primaryScreen())
            screens.append(primary->availableGeometry());
        for (QScreen *screen : QGuiApplication::screens()) {
            if (screen != QGuiApplication::primaryScreen())
                screens.append(screen->availableGeometry());
        }
        m_panel->setGeometry(placement(saved, panelSize, screens));
    }
    bringForward(m_panel);
    if (QQuickWindow *main = mainWindow())
        main->hide();
    Q_EMIT panelChanged();
}

void MiniPlayerPanelController::toggle()
{
    if (panelVisible())
        m_panel->close();
    else
        show();
}

void MiniPlayerPanelController::returnToMainWindow()
{
    if (m_panel && m_panel->isVisible()) {
        m_closingByReturn = true;
        m_panel->close();
        m_closingByReturn = false;
    }
    bringForward(mainWindow());
}

void MiniPlayerPanelController::panelVisibilityChanged()
{
    if (m_panel && !m_panel->isVisible()) {
        savePosition();
        // However the panel closed, the main window comes back; not when the panel goes away
        // with the engine (QWindow's destructor hides it last).
        if (!m_closingByReturn && panel())
            bringForward(mainWindow());
    }
    Q_EMIT panelChanged();
}

void MiniPlayerPanelController::savePosition()
{
    m_saveTimer.stop();
    if (!m_storage || !m_panel)
        return;
    const QRect frame = m_panel->geometry();
    m_storage->setSettingText(positionKey, QStringLiteral("%1 %2 %3 %4")
                                               .arg(frame.x())
                                               .arg(frame.y())
                                               .arg(frame.width())
                                               .arg(frame.height()));
}

} // namespace lirra
