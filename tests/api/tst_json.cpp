#include "api/Json.h"
#include "common/TestMain.h"

#include <QTest>

using namespace lirra::json;

namespace {

enum class Shade { light, dark, unknown };

struct Inner {
    int Count = 0;
    static const Fields<Inner> &jsonFields()
    {
        static const Fields<Inner> f{{"Count", &Inner::Count}};
        return f;
    }
};

struct Sample {
    QString Id;
    std::optional<QString> Name;
    std::optional<bool> Flag;
    std::optional<qint64> Ticks;
    std::optional<double> Gain;
    std::optional<float> Level;
    std::optional<Shade> Look;
    std::optional<QDateTime> When;
    std::optional<QList<Inner>> Items;
    static const Fields<Sample> &jsonFields()
    {
        static const Fields<Sample> f{{"Id", &Sample::Id},       {"Name", &Sample::Name}, {"Flag", &Sample::Flag},
                                      {"Ticks", &Sample::Ticks}, {"Gain", &Sample::Gain}, {"Look", &Sample::Look},
                                      {"Level", &Sample::Level},
                                      {"When", &Sample::When},   {"Items", &Sample::Items}};
        return f;
    }
};

} // namespace

template <>
struct lirra::json::EnumTable<Shade> {
    static constexpr std::array values{std::pair{Shade::light, std::string_view("Light")},
                                       std::pair{Shade::dark, std::string_view("Dark")}};
};

class JsonCodecTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void decodesAndRoundTrips()
    {
        const QByteArray doc = R"({"Id":"a","Name":null,"Flag":true,"Ticks":12345678901234,"Gain":-6.5,)"
                               R"("Look":"Dark","When":1.5,"Items":[{"Count":3}],"Extra":{"x":1}})";
        const auto s = decode<Sample>(doc);
        QCOMPARE(s.Id, QStringLiteral("a"));
        QVERIFY(!s.Name);
        QCOMPARE(*s.Ticks, 12345678901234LL);
        QCOMPARE(*s.Look, Shade::dark);
        QCOMPARE(s.When->toMSecsSinceEpoch(), 978307201500LL);
        QCOMPARE(s.Items->at(0).Count, 3);
        const QByteArray out = encode(s);
        QVERIFY(!out.contains("null"));
        QVERIFY(!out.contains("Extra"));
        QVERIFY(!out.contains("\"Name\""));
        QCOMPARE(decode<Sample>(out).Gain, s.Gain);
    }

    void rejectsBadDocuments_data()
    {
        QTest::addColumn<QByteArray>("doc");
        QTest::addColumn<QString>("path");
        QTest::newRow("missing required") << QByteArray(R"({"Name":"x"})") << "Id";
        QTest::newRow("null required") << QByteArray(R"({"Id":null})") << "Id";
        QTest::newRow("wrong type") << QByteArray(R"({"Id":"a","Flag":"yes"})") << "Flag";
        QTest::newRow("unknown enum") << QByteArray(R"({"Id":"a","Look":"Sepia"})") << "Look";
        QTest::newRow("fraction for integer") << QByteArray(R"({"Id":"a","Ticks":1.5})") << "Ticks";
        QTest::newRow("float out of range") << QByteArray(R"({"Id":"a","Level":1e39})") << "Level";
        QTest::newRow("negative float out of range") << QByteArray(R"({"Id":"a","Level":-3.5e38})") << "Level";
        QTest::newRow("nested") << QByteArray(R"({"Id":"a","Items":[{"Count":1},{}]})") << "Items[1].Count";
        QTest::newRow("not json") << QByteArray("<html>") << "";
        QTest::newRow("empty") << QByteArray("") << "";
        QTest::newRow("array for object") << QByteArray("[1]") << "";
    }
    void rejectsBadDocuments()
    {
        QFETCH(QByteArray, doc);
        QFETCH(QString, path);
        try {
            decode<Sample>(doc);
            QFAIL("decoded a bad document");
        } catch (const JsonError &e) {
            QCOMPARE(e.path(), path);
            QVERIFY(!e.message().isEmpty());
        }
    }

    void scalarsAtTopLevel()
    {
        QCOMPARE(encode(QStringLiteral("off")), QByteArray("\"off\""));
        QCOMPARE(decode<QString>("\"off\""), QStringLiteral("off"));
        QCOMPARE(decode<double>(" 0.5"), 0.5);
        QCOMPARE(encode(true), QByteArray("true"));
        QCOMPARE(decode<bool>("true"), true);
        QVERIFY_THROWS_EXCEPTION(JsonError, decode<bool>("\"true\""));
    }

    void refusesNonFiniteNumbers()
    {
        Sample s;
        s.Id = QStringLiteral("a");
        s.Gain = std::numeric_limits<double>::infinity();
        QVERIFY_THROWS_EXCEPTION(JsonError, encode(s));
        QVERIFY_THROWS_EXCEPTION(JsonError, encode(std::nan("")));
    }
};

LIRRA_TEST_CLASS(JsonCodecTest)
#include "tst_json.moc"
