// The lyrics view model over a real session: the stand-in server's timed and plain lyrics, the
// store's lyric files, the real player's position, and translation through the installed
// apertium engine.

#include "common/TestMain.h"
#include "nowplaying/NowPlayingFixture.h"

#include "api/AccountRecords.h"
#include "player/LyricsViewModel.h"
#include "platform/translation/ApertiumTranslator.h"
#include "session/StoredSettings.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

using namespace lirra;
using namespace lirra::test::nowplaying;
using platform::translation::ApertiumTranslator;
using lirra::standin::Fault;

namespace {

LyricLine timed(double seconds, const QString &text)
{
    LyricLine line;
    line.Text = text;
    line.Start = qint64(seconds * 10'000'000);
    return line;
}

LyricLine untimed(const QString &text)
{
    LyricLine line;
    line.Text = text;
    return line;
}

QStringList column(const LyricsViewModel &model, int role)
{
    return roleTexts(model, role);
}

} // namespace

class LyricsModelTest : public QObject
{
    Q_OBJECT

    QString trackId(const Session &s, int i) const { return s.album.at(i).raw.Id; }

    // Waits until the model has settled on the current track.
    static bool settled(LyricsViewModel &m)
    {
        return waitUntil([&] { return m.state() != LyricsViewModel::State::loading && !m.isTranslating(); }, 20000);
    }

private Q_SLOTS:
    void lineAt_data()
    {
        QTest::addColumn<QList<double>>("starts");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<int>("line");
        const QList<double> three{1.0, 2.5, 4.0};
        QTest::newRow("no lines") << QList<double>{} << 3.0 << -1;
        QTest::newRow("before the first") << three << 0.5 << -1;
        QTest::newRow("at a start") << three << 2.5 << 1;
        QTest::newRow("between") << three << 3.9 << 1;
        QTest::newRow("after the last") << three << 600.0 << 2;
        // Lines that start together: the last of them is the one playing.
        QTest::newRow("shared start") << QList<double>{0, 2, 2, 2, 5} << 2.0 << 3;
    }
    void lineAt()
    {
        QFETCH(QList<double>, starts);
        QFETCH(double, seconds);
        QFETCH(int, line);
        QCOMPARE(LyricsViewModel::lineIndexAt(starts, seconds), line);
    }

    // A later line without a start reads as the start of the line before it, so the search over
    // the starts stays right after it.
    void missingStartKeepsOrder()
    {
        const QList<LyricLine> lines{timed(1, "a"), timed(3, "b"), untimed("c"), timed(6, "d")};
        const QList<double> starts = LyricsViewModel::startsOf(lines);
        QCOMPARE(starts, (QList<double>{1, 3, 3, 6}));
        QCOMPARE(LyricsViewModel::lineIndexAt(starts, 4), 2);
        QCOMPARE(LyricsViewModel::lineIndexAt(starts, 6.5), 3);
    }

    // Over 10,000 lines the binary search agrees with a plain scan everywhere.
    void tenThousandLines()
    {
        QList<double> starts;
        double t = 0;
        auto *random = QRandomGenerator::global();
        for (int i = 0; i < 10000; ++i) {
            t += (i % 7 == 0) ? 0 : random->bounded(3.0);
            starts.append(t);
        }
        for (int k = 0; k < 5000; ++k) {
            const double at = random->bounded(t + 10) - 5;
            int expected = -1;
            for (int i = 0; i < starts.size() && starts.at(i) <= at; ++i)
                expected = i;
            QCOMPARE(LyricsViewModel::lineIndexAt(starts, at), expected);
        }
    }

    // What the server holds for a track gives the view's kind and lines.
    void kinds_data()
    {
        QTest::addColumn<QString>("stored"); // "timed", "plain", "empty", "none"
        QTest::addColumn<QString>("state");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("detail");
        const QString noLyrics = QStringLiteral("The server has no lyrics for this track.");
        QTest::newRow("timed") << "timed" << "synced" << QStringList{"one", "two", "three"} << QString() << QString();
        QTest::newRow("plain") << "plain" << "plain" << QStringList{"first", "second"} << QString() << QString();
        QTest::newRow("no lines") << "empty" << "none" << QStringList{} << "Lyrics Not Available" << noLyrics;
        QTest::newRow("no lyrics (404)") << "none" << "none" << QStringList{} << "Lyrics Not Available" << noLyrics;
        QTest::newRow("an answer that is not JSON") << "garbled" << "none" << QStringList{} << "Lyrics Not Available"
                                                    << "The lyrics of this track could not be read.";
    }
    void kinds()
    {
        QFETCH(QString, stored);
        QFETCH(QString, state);
        QFETCH(QStringList, texts);
        QFETCH(QString, title);
        QFETCH(QString, detail);
        Session s;
        QVERIFY(s.start({2, 60}));
        auto &lib = s.server.library();
        if (stored == QLatin1String("garbled"))
            s.server.injectFault(QStringLiteral("/Audio/") + trackId(s, 0) + QStringLiteral("/Lyrics"), Fault::nonJson(), 1);
        if (stored == QLatin1String("timed"))
            lib.setTimedLyrics(trackId(s, 0), {{0, "one"}, {2000, "two"}, {4000, "three"}});
        else if (stored == QLatin1String("plain"))
            lib.setLyrics(trackId(s, 0), QJsonArray{QJsonObject{{"Text", "first"}}, QJsonObject{{"Text", "second"}}});
        else if (stored == QLatin1String("empty"))
            lib.setLyrics(trackId(s, 0), QJsonArray{});
        QVERIFY(s.play(0));
        LyricsViewModel m;
        m.setUserContext(s.context.get());
        QCOMPARE(m.stateName(), QStringLiteral("loading"));
        QVERIFY(settled(m));
        QCOMPARE(m.stateName(), state);
        QCOMPARE(column(m, LyricsViewModel::TextRole), texts);
        QCOMPARE(m.emptyTitle(), title);
        QCOMPARE(m.emptyDetail(), detail);
        QCOMPARE(s.requestsTo(QStringLiteral("/Audio/") + trackId(s, 0) + QStringLiteral("/Lyrics")).size(), 1);

        // The next track brings its own lyrics (none here); the same track again asks nothing.
        s.engine->next();
        QTRY_COMPARE(m.trackId(), trackId(s, 1));
        QVERIFY(settled(m));
        QCOMPARE(m.stateName(), QStringLiteral("none"));
        QCOMPARE(m.count(), 0);
    }

    // Timed lines follow the real player; a click on a line plays from it; auto-scroll follows
    // the current line while on, and its button's state is the stored setting.
    void followsPlayback()
    {
        Session s;
        QVERIFY(s.start({1, 60}));
        s.server.library().setTimedLyrics(trackId(s, 0), {{0, "zero"}, {600, "one"}, {1200, "two"}, {30000, "late"}});
        QVERIFY(s.play(0));
        LyricsViewModel m;
        m.setUserContext(s.context.get());
        m.setActive(true);
        QVERIFY(settled(m));
        QVERIFY(m.isSynced());
        QTRY_VERIFY_WITH_TIMEOUT(m.currentIndex() >= 2, 8000);
        QCOMPARE(m.scrollTarget(), m.currentIndex());

        m.seekToLine(3);
        QCOMPARE(m.currentIndex(), 3);
        QTRY_VERIFY(s.position() >= 30 && s.position() < 32);
        QCOMPARE(m.scrollTarget(), 3);

        QSignalSpy scroll(&m, &LyricsViewModel::scrollTargetChanged);
        m.toggleAutoScroll();
        QVERIFY(!m.autoScroll());
        QCOMPARE(m.scrollTarget(), -1);
        QVERIFY(scroll.size() >= 1);
        QVERIFY(!StoredSettings(s.settingsFile()).lyricsAutoScroll());
        m.seekToLine(0);
        QCOMPARE(m.currentIndex(), 0);
        QCOMPARE(m.scrollTarget(), -1); // the line moves on, the list stays
        m.toggleAutoScroll();
        QCOMPARE(m.scrollTarget(), 0);

        // Off screen nothing is sampled.
        m.setActive(false);
        m.setPosition(0.7);
        QCOMPARE(m.currentIndex(), 1);
        const int index = m.currentIndex();
        spin(400);
        QCOMPARE(m.currentIndex(), index);
    }

    // With the server source off nothing is asked of the server; a downloaded track's lyric file
    // still shows.
    void sourceOff()
    {
        Session s;
        QVERIFY(s.start({2, 60}));
        s.context->settings()->setLyricsSourceServer(false);
        s.server.library().setTimedLyrics(trackId(s, 0), {{0, "server line"}});
        s.context->downloader()->lyricsStore().save({untimed("stored line")}, trackId(s, 1));
        QVERIFY(s.play(0));
        LyricsViewModel m;
        m.setUserContext(s.context.get());
        QVERIFY(settled(m));
        QCOMPARE(m.stateName(), QStringLiteral("none"));
        QVERIFY(m.emptyDetail().contains(QStringLiteral("turned off")));
        s.engine->next();
        QTRY_COMPARE(m.trackId(), trackId(s, 1));
        QVERIFY(settled(m));
        QCOMPARE(column(m, LyricsViewModel::TextRole), QStringList{"stored line"});
        for (const auto &r : s.server.requestsTo(QStringLiteral("/Audio/")))
            QVERIFY(!r.path.endsWith(QStringLiteral("/Lyrics")));
    }

    // The lyric file of a downloaded track stands in when the server has none and when the server
    // cannot be reached; a file that does not decode is no lyrics.
    void offlineLyrics()
    {
        Session s;
        QVERIFY(s.start({3, 60}));
        const LyricsStore &files = s.context->downloader()->lyricsStore();
        files.save({timed(0, "stored zero"), timed(2, "stored two")}, trackId(s, 0));
        files.save({untimed("kept plain")}, trackId(s, 1));
        QVERIFY(s.play(0));
        LyricsViewModel m;
        m.setUserContext(s.context.get());
        QVERIFY(settled(m));
        QCOMPARE(m.stateName(), QStringLiteral("synced"));
        QCOMPARE(column(m, LyricsViewModel::TextRole), (QStringList{"stored zero", "stored two"}));

        // The server goes away: the file still answers; a broken file gives the empty state.
        s.server.library().setTimedLyrics(trackId(s, 1), {{0, "server words"}});
        s.server.injectFault(QStringLiteral("/Audio/") + trackId(s, 1) + QStringLiteral("/Lyrics"), Fault{Fault::Kind::Drop});
        s.engine->next();
        QTRY_COMPARE(m.trackId(), trackId(s, 1));
        QVERIFY(settled(m));
        QCOMPARE(column(m, LyricsViewModel::TextRole), QStringList{"kept plain"});
        QFile broken(files.filePath(trackId(s, 2)));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("[{\"Start\": 1}");
        broken.close();
        s.engine->next();
        QTRY_COMPARE(m.trackId(), trackId(s, 2));
        QVERIFY(settled(m));
        QCOMPARE(m.stateName(), QStringLiteral("none"));
    }

    // Translation through the installed engine: the language of the lyrics is told by the pairs,
    // every pair that the settings' languages and the installed engine share works, and a pair
    // without an engine says so.
    void translation_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("expected"); // a translated line, or a part of the message
        QTest::addColumn<bool>("translated");
        const QStringList english{"The night is dark", "", "I see the stars"};
        const QStringList spanish{"La noche es oscura", "", "Veo las estrellas"};
        QTest::newRow("en to es") << english << "es" << "La noche es oscura" << true;
        QTest::newRow("es to en") << spanish << "en" << "The night is dark" << true;
        QTest::newRow("es to pt-PT") << spanish << "pt-PT" << "A noite é escura" << true;
        QTest::newRow("es to fr") << spanish << "fr" << "La nuit est obscure" << true;
        QTest::newRow("es to it") << spanish << "it" << "La notte è scura" << true;
        QTest::newRow("fr to es") << QStringList{"La nuit est sombre"} << "es" << "La noche es sombría" << true;
        QTest::newRow("no pair into German") << english << "de" << "Translation to German is not available" << false;
        QTest::newRow("no pair into Japanese") << english << "ja" << "Translation to Japanese is not available" << false;
        QTest::newRow("English lyrics, no en-fr pair") << english << "fr"
                                                       << "no installed engine translates the language of these lyrics into French"
                                                       << false;
        QTest::newRow("already in English") << english << "en" << "already in English" << false;
    }
    void translation()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, target);
        QFETCH(QString, expected);
        QFETCH(bool, translated);
        ApertiumTranslator translator;
        const auto result = lirra::test::await(translator.translate(lines, target), 30000);
        QVERIFY2(result.ok() == translated, qPrintable(result.message + QLatin1Char('|') + result.lines.join(QLatin1Char('|'))));
        if (translated) {
            QCOMPARE(result.lines.size(), lines.size());
            QCOMPARE(result.lines.first(), expected);
            if (lines.size() > 1)
                QCOMPARE(result.lines.at(1), QString()); // an empty line stays empty
            QVERIFY(!result.lines.last().isEmpty());
            QVERIFY(!result.lines.last().contains(QLatin1Char('*')));
        } else {
            QVERIFY2(result.message.contains(expected), qPrintable(result.message));
            QVERIFY(result.lines.isEmpty());
        }
    }

    // Without the engine the message says so; the engine's marks never reach the reader.
    void engineMissingAndMarks()
    {
        ApertiumTranslator missing({QStringLiteral("/nonexistent/apertium"), 5000});
        const auto result = lirra::test::await(missing.translate({"The night"}, QStringLiteral("es")));
        QVERIFY(!result.ok());
        QVERIFY2(result.message.contains(QStringLiteral("not installed")), qPrintable(result.message));
        QCOMPARE(ApertiumTranslator::cleaned(QStringLiteral(" *Blorp la  #noche @xx")), QStringLiteral("Blorp la noche xx"));
        QCOMPARE(ApertiumTranslator::cleaned(QStringLiteral("3 * 4")), QStringLiteral("3 * 4"));
    }

    // In the view: a translated line under each line; another language changes them at once; a
    // pair without an engine gives the message, never blank lines.
    void translatedLyrics()
    {
        Session s;
        QVERIFY(s.start({1, 60}));
        s.context->settings()->setLyricsTranslationLanguage(NullableLanguage::es);
        s.server.library().setTimedLyrics(trackId(s, 0), {{0, "The night is dark"}, {1000, "I see the stars"}});
        QVERIFY(s.play(0));
        LyricsViewModel m;
        m.setUserContext(s.context.get());
        QVERIFY(settled(m));
        QVERIFY2(m.translationMessage().isEmpty(), qPrintable(m.translationMessage()));
        QCOMPARE(column(m, LyricsViewModel::TranslationRole).first(), QStringLiteral("La noche es oscura"));

        s.context->settings()->setLyricsTranslationLanguage(NullableLanguage::de);
        QVERIFY(m.isTranslating() || !m.translationMessage().isEmpty());
        QVERIFY(settled(m));
        QVERIFY(!m.hasTranslation());
        QCOMPARE(column(m, LyricsViewModel::TranslationRole), (QStringList{QString(), QString()}));
        QVERIFY2(m.translationMessage().contains(QStringLiteral("German")), qPrintable(m.translationMessage()));

        s.context->settings()->setLyricsTranslationLanguage(NullableLanguage::none);
        QVERIFY(!m.isTranslating());
        QCOMPARE(m.translationMessage(), QString());
        QVERIFY(!m.hasTranslation());
    }
};

LIRRA_TEST_CLASS(LyricsModelTest)
#include "tst_lyrics.moc"
