#include "WindowDriver.h"
#include "WindowFixture.h"

#include "common/TestMain.h"
#include "common/TestSupport.h"

#include "app/AppShell.h"

#include "platform/audio/GstQueuePlayer.h"
#include "playback/PlaybackEngine.h"

#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

Q_IMPORT_QML_PLUGIN(LirraPlugin)

using namespace lirra;
using namespace lirra::test::window;

class PageFlowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<Fixture> f;
    std::unique_ptr<PlaybackEngine> engine;
    std::unique_ptr<AppShell> shell;
    WindowDriver w;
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
        shell = f->makeShell(engine);
        AppShell::setInstance(shell.get());
        QVERIFY(w.load());
        window = w.window;
    }
    void cleanup()
    {
        w.reset();
        window = nullptr;
        AppShell::setInstance(nullptr);
        shell.reset();
        engine.reset();
        f.reset();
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
    }
};

LIRRA_TEST_CLASS(PageFlowTest)
#include "tst_pageflow.moc"
