#include "WindowSession.h"

#include "common/TestMain.h"
#include "common/TestSupport.h"

#include "app/AppShell.h"

#include "api/AccessTokenStore.h"
#include "api/LoginManager.h"

#include "platform/audio/GstQueuePlayer.h"
#include "playback/PlaybackEngine.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

Q_IMPORT_QML_PLUGIN(LirraPlugin)

using namespace lirra;
using namespace lirra::test::window;

namespace {

bool isInside(QQuickItem *item, QQuickItem *container)
{
    for (QQuickItem *i = item; i; i = i->parentItem())
        if (i == container)
            return true;
    return false;
}

// The named control that holds the keyboard focus (a field's focus sits in its inner input).
QQuickItem *focusedControl(QQuickWindow *window)
{
    QQuickItem *i = window->activeFocusItem();
    while (i && (i->objectName().isEmpty() || i->objectName() == QLatin1String("input")))
        i = i->parentItem();
    return i;
}

// The ring is on screen and whole: no clipping parent (a card, a scrolling list) cuts it off.
bool focusRingShown(QQuickItem *control)
{
    QQuickItem *ring = findItem(control, QStringLiteral("focusRing"));
    if (!ring || !shownOnScreen(ring))
        return false;
    const QRectF rect = ring->mapRectToScene(QRectF(0, 0, ring->width(), ring->height()));
    for (QQuickItem *i = ring->parentItem(); i; i = i->parentItem()) {
        if (i->clip() && !i->mapRectToScene(QRectF(0, 0, i->width(), i->height())).contains(rect))
            return false;
    }
    return true;
}

} // namespace

class PageFlowTest : public QObject, WindowSession
{
    Q_OBJECT

    QQuickWindow *window = nullptr;

    QQuickItem *item(const QString &name) const { return w.item(name); }
    QQuickItem *waitFor(const QString &name, int timeoutMs = 10000) { return w.waitFor(name, timeoutMs); }
    void click(QQuickItem *target)
    {
        QVERIFY(target);
        w.click(target);
    }
    void type(QQuickItem *field, const QString &text)
    {
        QVERIFY(field);
        QQuickItem *input = findItem(field, QStringLiteral("input"));
        QVERIFY(input);
        input->forceActiveFocus();
        QTRY_VERIFY(input->hasActiveFocus());
        keys(text);
    }
    void keys(const QString &text) { w.keys(text); }
    void shot(const QString &name) { w.shot(name); }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<Fixture>();
        startShell();
        QVERIFY(w.load());
        window = w.window;
    }
    void cleanup()
    {
        window = nullptr;
        closeSession();
    }

    void passwordSignInToMainPage()
    {
        // No saved login: the start-up page hands over to the sign-in page.
        QQuickItem *server = waitFor(QStringLiteral("serverField"));
        QVERIFY(server);
        QVERIFY(!item(QStringLiteral("continueButton"))->isEnabled());
        shot(QStringLiteral("1-server-entry"));

        type(server, f->address());
        QTRY_VERIFY(item(QStringLiteral("continueButton"))->isEnabled());

        // The custom-header sheet for the typed server.
        click(waitFor(QStringLiteral("customHeadersButton")));
        QVERIFY(waitFor(QStringLiteral("customHeadersPage")));
        click(waitFor(QStringLiteral("addHeaderButton")));
        QVERIFY(waitFor(QStringLiteral("headerName_0")));
        shot(QStringLiteral("2-custom-headers"));
        click(waitFor(QStringLiteral("doneButton")));
        QTRY_VERIFY(!item(QStringLiteral("customHeadersPage")) || !shownOnScreen(item(QStringLiteral("customHeadersPage"))));

        // Return in the field runs the check; the server offers Quick Connect.
        type(server, QString());
        QTest::keyClick(window, Qt::Key_Return);
        QQuickItem *passwordOption = waitFor(QStringLiteral("passwordOption"));
        QVERIFY(passwordOption);
        QVERIFY(waitFor(QStringLiteral("quickConnectOption")));
        shot(QStringLiteral("3-method-choice"));

        // Quick Connect shows a code, Back returns to the choice.
        click(item(QStringLiteral("quickConnectOption")));
        QQuickItem *code = waitFor(QStringLiteral("quickConnectCode"));
        QVERIFY(code);
        QVERIFY(!code->property("text").toString().isEmpty());
        shot(QStringLiteral("4-quick-connect"));
        click(waitFor(QStringLiteral("backButton")));
        passwordOption = waitFor(QStringLiteral("passwordOption"));

        // A wrong password shows the error line and stays.
        click(passwordOption);
        QQuickItem *username = waitFor(QStringLiteral("usernameField"));
        QVERIFY(username);
        type(username, QStringLiteral("alice"));
        QTest::keyClick(window, Qt::Key_Return); // to the password field
        keys(QStringLiteral("wrong"));
        QTest::keyClick(window, Qt::Key_Return);
        QQuickItem *error = waitFor(QStringLiteral("errorText"));
        QVERIFY(error);
        QCOMPARE(error->property("text").toString(), QStringLiteral("Incorrect username or password"));
        shot(QStringLiteral("5-password-error"));

        QQuickItem *password = waitFor(QStringLiteral("passwordField"));
        QQuickItem *input = findItem(password, QStringLiteral("input"));
        input->setProperty("text", QString());
        type(password, QStringLiteral("secret"));
        QTest::keyClick(window, Qt::Key_Return);

        // Two music libraries: choose one.
        QQuickItem *live = waitFor(QStringLiteral("library_") + f->liveId);
        QVERIFY(live);
        QVERIFY(waitFor(QStringLiteral("library_") + f->musicId));
        shot(QStringLiteral("6-library-choice"));
        click(live);

        // The main page of the chosen library, with the user in the sidebar's footer.
        QVERIFY(waitFor(QStringLiteral("navigationPage")));
        QCOMPARE(shell->libraryId(), f->liveId);
        QCOMPARE(item(QStringLiteral("userName"))->property("text").toString(), QStringLiteral("alice"));
        shot(QStringLiteral("7-signed-in"));

        // The account in the footer opens the saved servers, with the new login as the active one.
        click(waitFor(QStringLiteral("accountButton")));
        QVERIFY(waitFor(QStringLiteral("serverRow_") + f->httpURL() + QLatin1Char('_') + f->aliceId));
        QVERIFY(waitFor(QStringLiteral("activeMark")));
        shot(QStringLiteral("8-saved-servers"));

        // The row menu; "Move to Top" on the only row keeps the list as it is.
        click(waitFor(QStringLiteral("rowMenuButton_0")));
        QQuickItem *moveToTop = waitFor(QStringLiteral("moveToTopItem"));
        QVERIFY(moveToTop);
        shot(QStringLiteral("8b-row-menu"));
        click(moveToTop);
        QTRY_VERIFY(!item(QStringLiteral("moveToTopItem")) || !shownOnScreen(item(QStringLiteral("moveToTopItem"))));
        QCOMPARE(f->context->localStorage().loginConfigs().logins.size(), 1);

        // Add Server: back to the sign-in page with the login kept as a saved account.
        click(waitFor(QStringLiteral("addServerButton")));
        QVERIFY(waitFor(QStringLiteral("savedAccount_") + f->httpURL() + QLatin1Char('_') + f->aliceId));
        // The server field has the keyboard focus, so typing goes straight into it.
        QQuickItem *serverInput = findItem(waitFor(QStringLiteral("serverField")), QStringLiteral("input"));
        QVERIFY(serverInput);
        QTRY_VERIFY(serverInput->hasActiveFocus());
        shot(QStringLiteral("9-saved-accounts"));
    }

    // The title is the application's display name, so the desktop does not add it again; the
    // menus show their shortcuts; F11 toggles full screen.
    void windowTitleMenusAndFullScreen()
    {
        const QString name = QCoreApplication::applicationName();
        const QString display = QGuiApplication::applicationDisplayName();
        AppShell::setApplicationNames();
        const QString shownName = QGuiApplication::applicationDisplayName();
        QCoreApplication::setApplicationName(name);
        QGuiApplication::setApplicationDisplayName(display);
        QCOMPARE(window->title(), QStringLiteral("Lirra"));
        QCOMPARE(shownName, window->title());

        const auto entries = [&](const char *menuName) {
            QObject *menu = window->findChild<QObject *>(QLatin1String(menuName));
            QStringList out;
            if (!menu)
                return out;
            // A menu bar's menu makes its entries when it first opens.
            QMetaObject::invokeMethod(menu, "open");
            if (!QTest::qWaitFor([&] { return menu->property("count").toInt() > 0; }, lirra::test::scaledTimeout(5000)))
                return out;
            shot(QStringLiteral("menu-") + QLatin1String(menuName));
            for (int i = 0; i < menu->property("count").toInt(); ++i) {
                QQuickItem *entry = nullptr;
                QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, entry), Q_ARG(int, i));
                if (entry && entry->property("shortcutText").isValid())
                    out.append(entry->property("text").toString() + QLatin1Char('|')
                               + entry->property("shortcutText").toString());
            }
            QMetaObject::invokeMethod(menu, "close");
            return out;
        };
        QCOMPARE(entries("appMenu"),
                 (QStringList{QStringLiteral("Settings…|Ctrl+,"), QStringLiteral("Toggle Full Screen|F11"),
                              QStringLiteral("Quit Lirra|Ctrl+Q")}));
        QCOMPARE(entries("windowMenu"), (QStringList{QStringLiteral("Lirra|Ctrl+Alt+1"), QStringLiteral("Mini Player|Ctrl+Alt+2")}));
        QCOMPARE(entries("helpMenu"), QStringList{QStringLiteral("Keyboard Shortcuts|Ctrl+/")});

        QVERIFY(waitFor(QStringLiteral("serverField")));
        QTest::keyClick(window, Qt::Key_F11);
        QTRY_COMPARE(window->visibility(), QWindow::FullScreen);
        QTest::keyClick(window, Qt::Key_F11);
        QTRY_VERIFY(window->visibility() != QWindow::FullScreen);
    }

    // Tab walks the sign-in page in reading order, each control shows that it has the keyboard,
    // and Return presses the focused button.
    void tabFollowsTheLayoutAndShowsFocus()
    {
        QQuickItem *server = waitFor(QStringLiteral("serverField"));
        QVERIFY(server);
        type(server, f->address());
        QTRY_VERIFY(item(QStringLiteral("continueButton"))->isEnabled());
        QVERIFY(focusRingShown(server));
        QStringList seen;
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(window, Qt::Key_Tab);
            QQuickItem *control = focusedControl(window);
            QVERIFY(control);
            seen.append(control->objectName());
            QVERIFY2(focusRingShown(control), qPrintable(control->objectName()));
            if (i == 1)
                shot(QStringLiteral("11-keyboard-focus"));
        }
        QCOMPARE(seen, (QStringList{QStringLiteral("continueButton"), QStringLiteral("customHeadersButton"),
                                    QStringLiteral("learnAboutJellyfinLink"), QStringLiteral("serverField")}));
        // Only one control shows the ring.
        QVERIFY(!focusRingShown(item(QStringLiteral("continueButton"))));

        QTest::keyClick(window, Qt::Key_Tab, Qt::ShiftModifier);
        QTest::keyClick(window, Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(focusedControl(window)->objectName(), QStringLiteral("customHeadersButton"));
        QTest::keyClick(window, Qt::Key_Return);
        QVERIFY(waitFor(QStringLiteral("customHeadersPage")));
    }

    // Every sheet takes the keyboard: Tab stays inside it, a row menu opens and moves by keys,
    // and Escape closes the menu first, then the sheet.
    void sheetsTakeTheKeyboard_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::newRow("custom headers on the sign-in page") << "customHeadersSheet";
        QTest::newRow("saved servers on the main page") << "serversSheet";
    }
    void sheetsTakeTheKeyboard()
    {
        QFETCH(QString, sheet);
        QString pageName;
        if (sheet == QLatin1String("serversSheet")) {
            const auto login = f->login(f->aliceId, QStringLiteral("alice"));
            LoginManager(f->storage()).saveLogin(login);
            lirra::test::await(AccessTokenStore::saveAccessToken(login.serverURL, f->aliceId, f->server.issueToken(f->aliceId)));
            QVERIFY(lirra::test::await(f->context->signIn(login)));
            click(waitFor(QStringLiteral("accountButton")));
            pageName = QStringLiteral("loginConfigPage");
        } else {
            type(waitFor(QStringLiteral("serverField")), f->address());
            click(waitFor(QStringLiteral("customHeadersButton")));
            pageName = QStringLiteral("customHeadersPage");
        }
        QQuickItem *page = waitFor(pageName);
        QVERIFY(page);
        // The main page's sheets exist only while they are presented.
        QPointer<QObject> popup = window->findChild<QObject *>(sheet);
        QVERIFY(popup);
        QTRY_VERIFY(popup->property("opened").toBool());

        QStringList seen;
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(window, Qt::Key_Tab);
            QVERIFY2(isInside(window->activeFocusItem(), page), qPrintable(QString::number(i)));
            QQuickItem *control = focusedControl(window);
            QVERIFY(control);
            QVERIFY2(focusRingShown(control), qPrintable(control->objectName()));
            seen.append(control->objectName());
        }
        if (sheet == QLatin1String("serversSheet")) {
            // The row, its menu button, Add Server, Done, and round again.
            const QString row = QStringLiteral("serverRow_") + f->httpURL() + QLatin1Char('_') + f->aliceId;
            QCOMPARE(seen.mid(0, 4), (QStringList{QStringLiteral("doneButton"), row, QStringLiteral("rowMenuButton_0"),
                                                  QStringLiteral("addServerButton")}));
            while (focusedControl(window)->objectName() != QLatin1String("rowMenuButton_0"))
                QTest::keyClick(window, Qt::Key_Tab);
            QTest::keyClick(window, Qt::Key_Space);
            QQuickItem *moveToTop = waitFor(QStringLiteral("moveToTopItem"));
            QVERIFY(moveToTop);
            QTest::keyClick(window, Qt::Key_Down);
            QTRY_VERIFY(moveToTop->property("highlighted").toBool());
            QQuickItem *highlight = moveToTop->property("background").value<QQuickItem *>();
            QVERIFY(highlight && highlight->isVisible());
            shot(QStringLiteral("12-row-menu-by-keys"));
            QTest::keyClick(window, Qt::Key_Escape);
            QTRY_VERIFY(!shownOnScreen(moveToTop));
            QVERIFY(popup->property("opened").toBool());
        } else {
            QCOMPARE(seen.mid(0, 2), (QStringList{QStringLiteral("doneButton"), QStringLiteral("addHeaderButton")}));
        }

        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!popup || !popup->property("visible").toBool());
        QTRY_VERIFY(!popup || !popup->property("presented").toBool());
    }

    // The headers sheet edits the server it was opened for, from the sign-in page and from a
    // saved server's menu; its Done closes that sheet alone.
    void headersSheetEditsItsServer_data()
    {
        QTest::addColumn<bool>("fromSavedServer");
        QTest::newRow("typed server on the sign-in page") << false;
        QTest::newRow("saved server's menu") << true;
    }
    void headersSheetEditsItsServer()
    {
        QFETCH(bool, fromSavedServer);
        const auto login = f->login(f->aliceId, QStringLiteral("alice"));
        QQuickItem *servers = nullptr;
        if (fromSavedServer) {
            LoginManager(f->storage()).saveLogin(login);
            lirra::test::await(AccessTokenStore::saveAccessToken(login.serverURL, f->aliceId, f->server.issueToken(f->aliceId)));
            QVERIFY(lirra::test::await(f->context->signIn(login)));
            click(waitFor(QStringLiteral("accountButton")));
            servers = waitFor(QStringLiteral("loginConfigPage"));
            QVERIFY(servers);
            click(waitFor(QStringLiteral("rowMenuButton_0")));
            click(waitFor(QStringLiteral("customHeadersItem")));
        } else {
            type(waitFor(QStringLiteral("serverField")), login.serverURL);
            click(waitFor(QStringLiteral("customHeadersButton")));
        }
        QQuickItem *page = waitFor(QStringLiteral("customHeadersPage"));
        QVERIFY(page);
        QObject *vm = page->property("viewModel").value<QObject *>();
        QVERIFY(vm);
        QCOMPARE(QUrl(vm->property("serverURL").toString()), QUrl(login.serverURL));
        QVERIFY(vm->property("hasServer").toBool());

        click(findItem(page, QStringLiteral("doneButton")));
        QTRY_VERIFY(!item(QStringLiteral("customHeadersPage")) || !shownOnScreen(item(QStringLiteral("customHeadersPage"))));
        if (servers)
            QVERIFY(shownOnScreen(servers));
        else
            QVERIFY(shownOnScreen(item(QStringLiteral("serverField"))));
    }

    // The remove control of a header row answers over its whole area, also at its right edge
    // where the list's scroll bar lies.
    void headerRemoveTakesClicksAtItsCentre()
    {
        type(waitFor(QStringLiteral("serverField")), f->address());
        click(waitFor(QStringLiteral("customHeadersButton")));
        QQuickItem *page = waitFor(QStringLiteral("customHeadersPage"));
        QVERIFY(page);
        click(waitFor(QStringLiteral("addHeaderButton")));
        click(waitFor(QStringLiteral("addHeaderButton")));
        QVERIFY(waitFor(QStringLiteral("headerName_1")));
        QObject *vm = page->property("viewModel").value<QObject *>();
        QVERIFY(vm);
        QCOMPARE(vm->property("rows").toList().size(), 2);
        QQuickItem *remove = waitFor(QStringLiteral("removeHeader_1"));
        QVERIFY(remove);
        // Right of the centre too, where a scroll bar over the row would take the press.
        const QPointF rightSide = remove->mapToScene(QPointF(remove->width() * 0.8, remove->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, rightSide.toPoint());
        QTRY_COMPARE(vm->property("rows").toList().size(), 1);
        click(waitFor(QStringLiteral("removeHeader_0")));
        QTRY_COMPARE(vm->property("rows").toList().size(), 0);
    }

    void noticeOverThePage()
    {
        // The notice dialog is built on first use and shows the message as it was given.
        QVERIFY(waitFor(QStringLiteral("serverField")));
        const QString message = QStringLiteral("The login could not be saved <b>&</b> will be asked again.");
        Q_EMIT shell->noticeRequested(message);
        QQuickItem *text = waitFor(QStringLiteral("noticeText"));
        QVERIFY(text);
        QCOMPARE(text->property("text").toString(), message);
        shot(QStringLiteral("10-notice"));
        // It takes the keyboard: Escape closes it.
        QObject *dialog = window->findChild<QObject *>(QStringLiteral("noticeDialog"));
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->property("opened").toBool());
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!dialog->property("visible").toBool());
    }
};

LIRRA_TEST_CLASS(PageFlowTest)
#include "tst_pageflow.moc"
