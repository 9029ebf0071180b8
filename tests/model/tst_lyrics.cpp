#include "common/TestMain.h"
#include "model/Lyrics.h"

#include <QTest>

using namespace lirra;

namespace {
LyricLine line(const char *text, std::optional<qint64> start, int cues = 0)
{
    LyricLine l{QString::fromUtf8(text), start, std::nullopt};
    if (cues) {
        l.Cues = QList<LyricLineCue>{};
        for (int i = 0; i < cues; ++i)
            l.Cues->append({i, i + 1, start.value_or(0) + i, std::nullopt});
    }
    return l;
}
} // namespace

class LyricsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void choosesTheKind()
    {
        const Lyrics empty = Lyrics::fromLines({});
        QCOMPARE(empty.kind(), Lyrics::Kind::plain);
        QVERIFY(empty.plainLines().isEmpty());

        const Lyrics plain = Lyrics::fromLines({line("one", std::nullopt, 2), line("two", 200), line("", 300)});
        QCOMPARE(plain.kind(), Lyrics::Kind::plain);
        QCOMPARE(plain.plainLines(), (QStringList{"one", "two", ""}));
        QVERIFY(plain.syncedLines().isEmpty());

        const Lyrics synced = Lyrics::fromLines({line("one", 0, 2), line("two", std::nullopt), line("three", 900, 1)});
        QCOMPARE(synced.kind(), Lyrics::Kind::synced);
        QCOMPARE(synced.syncedLines().size(), 3);
        QCOMPARE(synced.syncedLines().at(0).Cues->size(), 2);
        QVERIFY(!synced.syncedLines().at(1).Start);
        QCOMPARE(synced.syncedLines().at(2).Text, QStringLiteral("three"));
        QCOMPARE(synced.syncedLines().at(2).Cues->at(0).Start, 900);
    }
};

LIRRA_TEST_CLASS(LyricsTest)
#include "tst_lyrics.moc"
