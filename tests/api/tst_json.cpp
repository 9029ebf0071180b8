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
    std::optional<QMap<QString, int>> Counts;
    std::optional<QJsonValue> Any;
    static const Fields<Sample> &jsonFields()
    {
        static const Fields<Sample> f{{"Id", &Sample::Id},       {"Name", &Sample::Name}, {"Flag", &Sample::Flag},
                                      {"Ticks", &Sample::Ticks}, {"Gain", &Sample::Gain}, {"Look", &Sample::Look},
                                      {"Level", &Sample::Level},
                                      {"When", &Sample::When},   {"Items", &Sample::Items},
                                      {"Counts", &Sample::Counts}, {"Any", &Sample::Any}};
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

    // decode() builds records straight from the SIMD parser's tree; it must give what the codec
    // gives for Qt's reading of the same bytes, value or error, whichever parser reads them.
    void fastReadingAgreesWithQts_data()
    {
        QTest::addColumn<QByteArray>("doc");
        QTest::newRow("repeated key, last valid") << QByteArray(R"({"Id":"a","Flag":"yes","Flag":false})");
        QTest::newRow("repeated key, last invalid") << QByteArray(R"({"Id":"a","Flag":false,"Flag":"yes"})");
        QTest::newRow("repeated required key") << QByteArray(R"({"Id":1,"Id":"b"})");
        QTest::newRow("largest integer") << QByteArray(R"({"Id":"a","Ticks":9223372036854775807})");
        QTest::newRow("lowest integer") << QByteArray(R"({"Id":"a","Ticks":-9223372036854775808})");
        QTest::newRow("integer past 64 bits") << QByteArray(R"({"Id":"a","Ticks":12345678901234567890})");
        QTest::newRow("integral doubles") << QByteArray(R"({"Id":"a","Ticks":1e2,"Items":[{"Count":3.0}]})");
        QTest::newRow("negative zero") << QByteArray(R"({"Id":"a","Ticks":-0,"Gain":-0.0})");
        QTest::newRow("integer as number") << QByteArray(R"({"Id":"a","Gain":7,"Level":0.1})");
        QTest::newRow("map, repeated and bad entries") << QByteArray(R"({"Id":"a","Counts":{"b":"x","a":1,"b":2}})");
        QTest::newRow("map with two bad entries") << QByteArray(R"({"Id":"a","Counts":{"z":"x","a":"y"}})");
        QTest::newRow("any value") << QByteArray(R"({"Id":"a","Any":{"k":[1,2.5,"s",null,true,{"d":1,"d":2}]}})");
        QTest::newRow("escapes and non-ASCII") << QByteArray("{\"Id\":\"\\u00e9\\n\\\"\\ud83c\\udfb5\",\"Name\":\"\xc3\x9cn\xc3\xaf" "code\"}");
        QTest::newRow("lone surrogate (only Qt reads it)") << QByteArray(R"({"Id":"\ud800"})");
        QTest::newRow("invalid UTF-8") << QByteArray("{\"Id\":\"\xff\"}");
        QTest::newRow("escaped key") << QByteArray(R"({"\u0049d":"a"})");
        QTest::newRow("unknown enum value") << QByteArray(R"({"Id":"a","Look":"Sepia"})");
        QTest::newRow("trailing garbage") << QByteArray(R"({"Id":"a"} x)");
        QTest::newRow("number too large") << QByteArray(R"({"Id":"a","Gain":1e400})");
        QTest::newRow("deep nesting") << QByteArray(R"({"Id":"a","Any":)") + QByteArray(2000, '[') + QByteArray(2000, ']') + "}";
    }
    void fastReadingAgreesWithQts()
    {
        QFETCH(QByteArray, doc);
        auto outcome = [](auto read) -> QString {
            try {
                return QString::fromUtf8(encode(read()));
            } catch (const JsonError &e) {
                return QStringLiteral("error at \"%1\": %2").arg(e.path(), e.message());
            }
        };
        const QString fast = outcome([&] { return decode<Sample>(doc); });
        const QString qt = outcome([&] { return fromValue<Sample>(parse(doc)); });
        QCOMPARE(fast, qt);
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
