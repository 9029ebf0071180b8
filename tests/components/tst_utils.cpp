#include "common/TestMain.h"

#include "components/FormatTime.h"
#include "components/GridLayout.h"
#include "components/Theme.h"
#include "components/Utils.h"
#include "model/Format.h"

#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

class UtilsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void formatTime_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("zero") << 0.0 << "00:00";
        QTest::newRow("59.9 truncates") << 59.9 << "00:59";
        QTest::newRow("61") << 61.0 << "01:01";
        QTest::newRow("no hours") << 3725.0 << "62:05";
        QTest::newRow("+inf") << inf << "00:00";
        QTest::newRow("-inf") << -inf << "00:00";
        QTest::newRow("nan") << std::nan("") << "00:00";
        QTest::newRow("-0.5 toward zero") << -0.5 << "00:00";
        QTest::newRow("-3") << -3.0 << "00:-3";
        QTest::newRow("-65") << -65.0 << "-1:-5";
        QTest::newRow("huge stays finite") << 1e300 << "153722867280912930:07";
    }
    void formatTime()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(lirra::formatTime(seconds), text);
        QCOMPARE(lirra::Utils().formatTime(seconds), text);
    }

    // Every count the pages show (subtitles, footers, tiles) reads singular for one only.
    void countText_data()
    {
        using lirra::Counted;
        QTest::addColumn<Counted>("what");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("text");
        const QList<std::pair<Counted, QString>> nouns{
            {Counted::songs, "song"},         {Counted::albums, "album"},       {Counted::artists, "artist"},
            {Counted::playlists, "playlist"}, {Counted::collections, "collection"}, {Counted::genres, "genre"}};
        for (const auto &[what, noun] : nouns) {
            QTest::addRow("0 %s", qPrintable(noun)) << what << qint64(0) << QStringLiteral("0 %1s").arg(noun);
            QTest::addRow("1 %s", qPrintable(noun)) << what << qint64(1) << QStringLiteral("1 %1").arg(noun);
            QTest::addRow("2 %s", qPrintable(noun)) << what << qint64(2) << QStringLiteral("2 %1s").arg(noun);
        }
        QTest::newRow("11 is plural") << Counted::albums << qint64(11) << "11 albums";
        QTest::newRow("21 is plural") << Counted::songs << qint64(21) << "21 songs";
        QTest::newRow("large") << Counted::albums << qint64(1234567) << "1234567 albums";
        QTest::newRow("beyond 32 bits") << Counted::songs << qint64(5'000'000'000) << "5000000000 songs";
    }
    void countText()
    {
        QFETCH(lirra::Counted, what);
        QFETCH(qint64, count);
        QFETCH(QString, text);
        QCOMPARE(lirra::countText(count, what), text);
    }

    void gridColumns()
    {
        const auto narrow = lirra::gridColumns(true);
        QCOMPARE(narrow.size(), 2);
        for (const auto &c : narrow) {
            QCOMPARE(c.kind, lirra::GridItem::Kind::Flexible);
            QCOMPARE(c.minimum, 10.0);
            QVERIFY(!c.maximum && !c.spacing);
        }
        const auto wide = lirra::gridColumns(false);
        QCOMPARE(wide.size(), 1);
        QCOMPARE(wide.first().kind, lirra::GridItem::Kind::Adaptive);
        QCOMPARE(wide.first().minimum, 180.0);
        QVERIFY(!wide.first().maximum);
        QCOMPARE(wide.first().spacing, std::optional<double>(24));
    }

    void gridMetrics_data()
    {
        QTest::addColumn<bool>("narrow");
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("itemWidth");
        QTest::newRow("exactly one") << false << 180.0 << 1 << 180.0;
        QTest::newRow("narrower than one item") << false << 100.0 << 1 << 100.0;
        QTest::newRow("two need 384") << false << 383.0 << 1 << 383.0;
        QTest::newRow("two fit") << false << 384.0 << 2 << 180.0;
        QTest::newRow("extra width is shared") << false << 1000.0 << 5 << 180.8;
        QTest::newRow("narrow layout") << true << 300.0 << 2 << 146.0;
    }
    void gridMetrics()
    {
        QFETCH(bool, narrow);
        QFETCH(double, width);
        QFETCH(int, columns);
        QFETCH(double, itemWidth);
        const auto m = lirra::gridMetrics(narrow, width);
        QCOMPARE(m.columns, columns);
        QCOMPARE(m.itemWidth, itemWidth);
    }

    void absentValuesSortFirst()
    {
        QList<std::optional<int>> values{3, std::nullopt, 1, std::nullopt};
        std::sort(values.begin(), values.end());
        QCOMPARE(values, (QList<std::optional<int>>{std::nullopt, std::nullopt, 1, 3}));

        lirra::Utils u;
        QVariantList list{3, QVariant(), 1, QVariant::fromValue(nullptr)};
        std::sort(list.begin(), list.end(), [&](const QVariant &a, const QVariant &b) { return u.compareOptional(a, b) < 0; });
        QVERIFY(!list[0].isValid() || list[0].isNull());
        QVERIFY(!list[1].isValid() || list[1].isNull());
        QCOMPARE(list[2].toInt(), 1);
        QCOMPARE(list[3].toInt(), 3);
        QCOMPARE(u.compareOptional(QVariant(), QVariant()), 0);
    }

    void hideImagesReadsTheEnvironmentEachTime()
    {
        lirra::Utils u;
        qunsetenv("HIDE_IMAGE");
        QVERIFY(!u.hideImages());
        qputenv("HIDE_IMAGE", "1");
        QVERIFY(u.hideImages());
        qputenv("HIDE_IMAGE", "true");
        QVERIFY(!u.hideImages());
        qunsetenv("HIDE_IMAGE");
        static const QRegularExpression stock(QStringLiteral("^https://.+/lirra/mocked-album-images/([0-9]+)\\.png$"));
        QSet<int> seen;
        for (int i = 0; i < 400; ++i) {
            const auto m = stock.match(u.mockedAlbumImageUrl().toString());
            QVERIFY(m.hasMatch());
            seen.insert(m.captured(1).toInt());
        }
        QCOMPARE(*std::min_element(seen.begin(), seen.end()), 1);
        QCOMPARE(*std::max_element(seen.begin(), seen.end()), 13);
        QCOMPARE(seen.size(), 13);
    }

    void accentColours_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("purple") << "purple" << QColor(0xbf5af2);
        QTest::newRow("pink") << "pink" << QColor(0xff375f);
        QTest::newRow("red") << "red" << QColor(0xff453a);
        QTest::newRow("orange") << "orange" << QColor(0xff9f0a);
        QTest::newRow("yellow") << "yellow" << QColor(0xffd60a);
        QTest::newRow("green") << "green" << QColor(0x30d158);
    }
    void accentColours()
    {
        QFETCH(QString, name);
        QFETCH(QColor, colour);
        lirra::Theme theme;
        QCOMPARE(theme.accentName(), QStringLiteral("red"));
        theme.setAccentName(name);
        QCOMPARE(theme.accent(), colour);
        QVERIFY(theme.accentNames().contains(name));
    }

    void unknownAccentIsRed()
    {
        lirra::Theme theme;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("unknown accent colour \"teal\"")));
        theme.setAccentName(QStringLiteral("teal"));
        QCOMPARE(theme.accent(), QColor(0xff453a));
        const QColor c = theme.withOpacity(QColor::fromRgbF(1, 1, 1, 0.5f), 0.2);
        QVERIFY(qAbs(c.alphaF() - 0.1f) < 0.01f);
    }
};

LIRRA_TEST_CLASS(UtilsTest)
#include "tst_utils.moc"
