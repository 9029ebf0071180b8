// The one text a failure gives the user, whatever was thrown.

#include "api/Json.h"
#include "api/LirraError.h"
#include "api/NetworkError.h"
#include "common/TestMain.h"

#include <QTest>

#include <stdexcept>

using namespace lirra;

Q_DECLARE_METATYPE(std::exception_ptr)

class ErrorTextTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void texts_data()
    {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QString>("fallback");
        QTest::addColumn<QString>("expected");

        const QString general = QStringLiteral("Something went wrong.");
        QTest::newRow("own error") << std::make_exception_ptr(Error(QStringLiteral("Not enough space.")))
                                   << QString() << QStringLiteral("Not enough space.");
        QTest::newRow("own error wins over fallback")
            << std::make_exception_ptr(Error(QStringLiteral("Not enough space."))) << QStringLiteral("The download failed.")
            << QStringLiteral("Not enough space.");
        QTest::newRow("network error") << std::make_exception_ptr(NetworkError(QNetworkReply::ConnectionRefusedError))
                                       << QString() << NetworkError::describe(QNetworkReply::ConnectionRefusedError);
        // A foreign exception's what() may carry an address with its token: never shown.
        QTest::newRow("foreign exception") << std::make_exception_ptr(std::runtime_error("GET http://h/Items?api_key=secret"))
                                           << QString() << general;
        QTest::newRow("foreign exception, fallback")
            << std::make_exception_ptr(std::runtime_error("detail")) << QStringLiteral("The download failed.")
            << QStringLiteral("The download failed.");
        QTest::newRow("not an exception") << std::make_exception_ptr(42) << QString() << general;
        QTest::newRow("no error") << std::exception_ptr() << QString() << general;
    }

    void texts()
    {
        QFETCH(std::exception_ptr, error);
        QFETCH(QString, fallback);
        QFETCH(QString, expected);
        QCOMPARE(errorText(error, fallback), expected);
    }
};

LIRRA_TEST_CLASS(ErrorTextTest)
#include "tst_error_text.moc"
