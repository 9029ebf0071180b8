#include "SessionFixture.h"
#include "common/TestMain.h"
#include "common/TestSupport.h"
#include "session/PagedListLoader.h"

#include "api/LirraError.h"

#include <QCoroSignal>
#include <QTest>

using namespace lirra;
using namespace lirra::test::session;

namespace {

using Loader = PagedListLoader<int>;

class FetchFailed : public Error
{
public:
    FetchFailed() : Error(QStringLiteral("The server did not answer")) {}
};

// A list of `size` numbers served page by page. Each fetch waits until the test answers it
// (answer / fail), unless `autoAnswer` is set.
class ScriptedList : public QObject
{
    Q_OBJECT
public:
    struct Call {
        qint64 start;
        qint64 limit;
    };

    explicit ScriptedList(int size) : m_size(size) {}

    bool autoAnswer = false;
    qint64 claimedTotal = -1; // the total each page claims; -1: the true size
    QList<int> failAt; // call numbers (from 0) that fail
    QList<Call> calls;
    int open = 0;    // fetches waiting now
    int maxOpen = 0; // most fetches waiting at once

    Loader::Fetch fetch(int tag = 0)
    {
        return [this, tag](qint64 start, qint64 limit) { return run(start, limit, tag); };
    }

    // Answers the waiting fetch of call `n` (in call order).
    void answer(int n) { Q_EMIT answered(n); }

Q_SIGNALS:
    void answered(int n);

private:
    QCoro::Task<Loader::Page> run(qint64 start, qint64 limit, int tag)
    {
        const int n = int(calls.size());
        calls.append({start, limit});
        if (!autoAnswer) {
            ++open;
            maxOpen = std::max(maxOpen, open);
            for (;;) {
                const int which = co_await qCoro(this, &ScriptedList::answered);
                if (which == n)
                    break;
            }
            --open;
        }
        if (failAt.contains(n))
            throw FetchFailed();
        Loader::Page page;
        page.total = claimedTotal >= 0 ? claimedTotal : m_size;
        for (qint64 i = start; i < std::min<qint64>(m_size, start + limit); ++i)
            page.items.append(int(i) + tag);
        co_return page;
    }

    int m_size;
};

QList<int> range(int from, int count)
{
    QList<int> out;
    for (int i = 0; i < count; ++i)
        out.append(from + i);
    return out;
}

} // namespace

class PagedLoaderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // 250 items in pages of 100: one load, two further pages, the short last one ends the list.
    void normalLoadThenFurtherPages()
    {
        ScriptedList list(250);
        list.autoAnswer = true;
        Loader loader(QStringLiteral("AlbumArtistsPageViewModel"), 100, 500);
        QCOMPARE(loader.state(), Loader::State::idle);

        StdoutCapture out;
        test::await(loader.load(false, list.fetch()));
        QCOMPARE(loader.state(), Loader::State::success);
        QCOMPARE(loader.items(), range(0, 100));
        QCOMPARE(loader.total(), std::optional<qint64>(250));
        QCOMPARE(loader.offset(), 100);
        QVERIFY(!loader.fetchedAllData());

        test::await(loader.loadMore(list.fetch()));
        test::await(loader.loadMore(list.fetch()));
        QCOMPARE(loader.items(), range(0, 250));
        QVERIFY(loader.fetchedAllData());
        test::await(loader.loadMore(list.fetch())); // the end is known: nothing
        QCOMPARE(list.calls.size(), 3);
        QCOMPARE(list.calls.at(1).start, 100);
        QCOMPARE(list.calls.at(2).start, 200);
        QCOMPARE(list.calls.at(2).limit, 100);
        QCOMPARE(out.lines(), (QStringList{quoted("[AlbumArtistsPageViewModel] Load Start"),
                                           quoted("[AlbumArtistsPageViewModel] Load End"),
                                           quoted("[AlbumArtistsPageViewModel] Load More Start"),
                                           quoted("[AlbumArtistsPageViewModel] Load More End"),
                                           quoted("[AlbumArtistsPageViewModel] Load More Start"),
                                           quoted("[AlbumArtistsPageViewModel] Load More End")}));
    }

    void endOfList_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("eager");
        QTest::addColumn<int>("fetches");
        QTest::addColumn<int>("offset");
        QTest::newRow("short first page") << 40 << false << 1 << 40;
        QTest::newRow("empty list") << 0 << false << 1 << 0;
        QTest::newRow("eager, one page") << 250 << true << 1 << 250;
        QTest::newRow("eager, exact pages: an empty page ends it") << 1000 << true << 3 << 1000;
        QTest::newRow("eager, several pages") << 1203 << true << 3 << 1203;
    }

    // The list is known to end after the load: no further page is fetched.
    void endOfList()
    {
        QFETCH(int, size);
        QFETCH(bool, eager);
        QFETCH(int, fetches);
        QFETCH(int, offset);
        ScriptedList list(size);
        list.autoAnswer = true;
        Loader loader(QStringLiteral("L"), 100, 500);
        test::await(loader.load(eager, list.fetch()));
        QCOMPARE(loader.state(), Loader::State::success);
        QVERIFY(loader.fetchedAllData());
        QCOMPARE(loader.offset(), offset);
        QCOMPARE(loader.items(), range(0, size));
        QCOMPARE(loader.total(), std::optional<qint64>(size));
        test::await(loader.loadMore(list.fetch()));
        QCOMPARE(list.calls.size(), fetches);
        for (const auto &call : list.calls)
            QCOMPARE(call.limit, eager ? 500 : 100);
    }

    // Only a short page ends a list, whatever total the server claims: a first page of exactly
    // 100 asks once more, and a total lower than the items does not stop it early.
    void onlyAShortPageEndsTheList_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("claimedTotal");
        QTest::addColumn<QList<qint64>>("starts");
        QTest::newRow("exactly one page") << 100 << 100 << QList<qint64>{0, 100};
        QTest::newRow("250, a total of 100") << 250 << 100 << QList<qint64>{0, 100, 200};
        QTest::newRow("250, a total of 0") << 250 << 0 << QList<qint64>{0, 100, 200};
    }
    void onlyAShortPageEndsTheList()
    {
        QFETCH(int, size);
        QFETCH(int, claimedTotal);
        QFETCH(QList<qint64>, starts);
        ScriptedList list(size);
        list.autoAnswer = true;
        list.claimedTotal = claimedTotal;
        Loader loader(QStringLiteral("L"), 100, 500);
        test::await(loader.load(false, list.fetch()));
        QVERIFY(!loader.fetchedAllData());
        for (int i = 0; i < 5 && !loader.fetchedAllData(); ++i)
            test::await(loader.loadMore(list.fetch()));
        QVERIFY(loader.fetchedAllData());
        QCOMPARE(loader.items(), range(0, size));
        QCOMPARE(loader.offset(), size);
        QCOMPARE(loader.total(), std::optional<qint64>(claimedTotal));
        QCOMPARE(loader.state(), Loader::State::success);
        QList<qint64> asked;
        for (const auto &call : list.calls)
            asked << call.start;
        QCOMPARE(asked, starts);

        // The eager form reads on past the claimed total too.
        ScriptedList eagerList(size);
        eagerList.autoAnswer = true;
        eagerList.claimedTotal = claimedTotal;
        Loader eager(QStringLiteral("L"), 100, 100);
        test::await(eager.load(true, eagerList.fetch()));
        QCOMPARE(eager.items(), range(0, size));
        QVERIFY(eager.fetchedAllData());
    }

    // Where a call returns before its fetch is answered, its end line comes at once, before the
    // answer (and a failure then prints only itself).
    void endLinesAtStart()
    {
        ScriptedList list(250);
        list.failAt = {1};
        Loader loader(QStringLiteral("L"), 100, 500);
        loader.setEndLinesAtStart(true, true);
        std::optional<StdoutCapture> out(std::in_place);
        auto load = loader.load(false, list.fetch());
        QCOMPARE(out->lines(), (QStringList{quoted("[L] Load Start"), quoted("[L] Load End")}));
        out.emplace();
        list.answer(0);
        test::await(std::move(load));
        auto more = loader.loadMore(list.fetch());
        QCOMPARE(out->lines(), (QStringList{quoted("[L] Load More Start"), quoted("[L] Load More End")}));
        out.emplace();
        list.answer(1);
        test::await(std::move(more));
        QCOMPARE(loader.state(), Loader::State::error);
        QCOMPARE(out->lines(), QStringList{quoted("The server did not answer")});
    }

    // A further page that ends exactly at the end of the list: one more page comes back empty.
    void furtherPageEndingExactly()
    {
        ScriptedList list(200);
        list.autoAnswer = true;
        Loader loader(QStringLiteral("L"), 100, 500);
        test::await(loader.load(false, list.fetch()));
        test::await(loader.loadMore(list.fetch()));
        QVERIFY(!loader.fetchedAllData());
        test::await(loader.loadMore(list.fetch()));
        QVERIFY(loader.fetchedAllData());
        QCOMPARE(list.calls.size(), 3);
        QCOMPARE(loader.items().size(), 200);
        QCOMPARE(loader.state(), Loader::State::success);
    }

    // The list grows page by page while an eager load runs.
    void eagerPublishesEachPage()
    {
        ScriptedList list(1203);
        Loader loader(QStringLiteral("L"), 100, 500);
        QList<int> counts;
        connect(&loader, &PagedListLoaderBase::itemsChanged, this, [&] { counts.append(loader.count()); });
        auto task = loader.load(true, list.fetch());
        for (int n = 0; n < 3; ++n) {
            QVERIFY(waitUntil([&] { return list.calls.size() == n + 1; }));
            QCOMPARE(loader.state(), Loader::State::loading);
            list.answer(n);
        }
        test::await(std::move(task));
        QCOMPARE(counts, (QList<int>{500, 1000, 1203}));
    }

    // Each page is announced with the range it took: a first page from 0 (the whole list), a
    // further or eager page after what was there; a quiet loader prints only failures.
    void landedRanges()
    {
        ScriptedList list(1203);
        list.autoAnswer = true;
        Loader loader(QStringLiteral("L"), 100, 500);
        loader.setPrintsProgress(false);
        QList<QPair<int, int>> ranges;
        connect(&loader, &PagedListLoaderBase::itemsLanded, this,
                [&](int first, int count) { ranges.append({first, count}); });
        StdoutCapture out;
        test::await(loader.load(false, list.fetch()));
        test::await(loader.loadMore(list.fetch()));
        test::await(loader.load(true, list.fetch()));
        QCOMPARE(ranges, (QList<QPair<int, int>>{{0, 100}, {100, 100}, {0, 500}, {500, 500}, {1000, 203}}));
        QVERIFY(out.lines().isEmpty());
    }

    // A failure after two eager pages keeps them, and the next further page continues after them.
    void eagerFailureKeepsPagesAndContinuesAfterThem()
    {
        ScriptedList list(2000);
        list.autoAnswer = true;
        list.failAt = {2};
        Loader loader(QStringLiteral("L"), 100, 500);
        StdoutCapture out;
        test::await(loader.load(true, list.fetch()));
        QCOMPARE(loader.state(), Loader::State::error);
        QCOMPARE(loader.items(), range(0, 1000));
        QCOMPARE(loader.total(), std::optional<qint64>(2000));
        QCOMPARE(loader.offset(), 1000);
        QCOMPARE(out.lines(), (QStringList{quoted("[L] Load Start"), quoted("The server did not answer"),
                                           quoted("[L] Load End")}));

        // A further page is allowed in the error state.
        test::await(loader.loadMore(list.fetch()));
        QCOMPARE(list.calls.last().start, 1000);
        QCOMPARE(loader.items(), range(0, 1100));
        QCOMPARE(loader.state(), Loader::State::success);
    }

    // A failing first page keeps what the list showed before.
    void failedReloadKeepsOldList()
    {
        ScriptedList list(300);
        list.autoAnswer = true;
        list.failAt = {1};
        Loader loader(QStringLiteral("L"), 100, 500);
        test::await(loader.load(false, list.fetch()));
        test::await(loader.load(false, list.fetch()));
        QCOMPARE(loader.state(), Loader::State::error);
        QCOMPARE(loader.items(), range(0, 100));
        QCOMPARE(loader.offset(), 100);
        QCOMPARE(loader.total(), std::optional<qint64>(300));
    }

    // Two loads before the first answers: only the second's items are published, and the first
    // answer prints nothing. Only one fetch runs at a time; the second waits for the first.
    void newerLoadWins()
    {
        ScriptedList list(1000);
        Loader loader(QStringLiteral("L"), 100, 500);
        StdoutCapture out;
        auto first = loader.load(false, list.fetch(0));
        auto second = loader.load(false, list.fetch(10000));
        QCOMPARE(loader.state(), Loader::State::loading);
        QCOMPARE(list.calls.size(), 1); // the second waits for the running fetch
        list.answer(0);
        test::await(std::move(first));
        QCOMPARE(loader.count(), 0); // the stale page was dropped
        QVERIFY(waitUntil([&] { return list.calls.size() == 2; }));
        list.answer(1);
        test::await(std::move(second));
        QCOMPARE(loader.items(), range(10000, 100));
        QCOMPARE(loader.state(), Loader::State::success);
        QCOMPARE(list.maxOpen, 1);
        QCOMPARE(out.lines(), (QStringList{quoted("[L] Load Start"), quoted("[L] Load Start"), quoted("[L] Load End")}));
    }

    // A stale failure never turns the state to error.
    void staleFailureIsDropped()
    {
        ScriptedList list(1000);
        list.failAt = {0};
        Loader loader(QStringLiteral("L"), 100, 500);
        auto first = loader.load(false, list.fetch());
        auto second = loader.load(false, list.fetch());
        list.answer(0);
        test::await(std::move(first));
        QCOMPARE(loader.state(), Loader::State::loading);
        QVERIFY(waitUntil([&] { return list.calls.size() == 2; }));
        list.answer(1);
        test::await(std::move(second));
        QCOMPARE(loader.state(), Loader::State::success);
    }

    // A load started while a further page runs: that page's answer is dropped and the load
    // (say, a new sort order) runs when the page's request ends.
    void loadDuringFurtherPage()
    {
        ScriptedList list(1000);
        Loader loader(QStringLiteral("L"), 100, 500);
        list.autoAnswer = true;
        test::await(loader.load(false, list.fetch()));
        list.autoAnswer = false;
        StdoutCapture out;
        auto more = loader.loadMore(list.fetch());
        QCOMPARE(loader.state(), Loader::State::loadingMore);
        // A second further page does not start meanwhile.
        auto ignored = loader.loadMore(list.fetch());
        QCOMPARE(list.calls.size(), 2);
        auto reload = loader.load(false, list.fetch(5000));
        QCOMPARE(loader.state(), Loader::State::loading);
        list.answer(1);
        test::await(std::move(more));
        QCOMPARE(loader.items(), range(0, 100)); // the further page was dropped
        QVERIFY(waitUntil([&] { return list.calls.size() == 3; }));
        QCOMPARE(list.calls.last().start, 0);
        list.answer(2);
        test::await(std::move(reload));
        QCOMPARE(loader.items(), range(5000, 100));
        QCOMPARE(loader.offset(), 100);
        QCOMPARE(out.lines(), (QStringList{quoted("[L] Load More Start"), quoted("[L] Load Start"), quoted("[L] Load End")}));
    }

    // A load does not clear the list: the old items stay until the first page arrives.
    void oldListStaysUntilFirstPage()
    {
        ScriptedList list(1000);
        Loader loader(QStringLiteral("L"), 100, 500);
        list.autoAnswer = true;
        test::await(loader.load(false, list.fetch()));
        list.autoAnswer = false;
        auto reload = loader.load(false, list.fetch(7));
        QCOMPARE(loader.items(), range(0, 100));
        list.answer(1);
        test::await(std::move(reload));
        QCOMPARE(loader.items(), range(7, 100));
    }

    void loadMoreWhileLoadingDoesNothing()
    {
        ScriptedList list(1000);
        Loader loader(QStringLiteral("L"), 100, 500);
        auto load = loader.load(false, list.fetch());
        StdoutCapture out;
        test::await(loader.loadMore(list.fetch()));
        QCOMPARE(out.lines(), QStringList());
        QCOMPARE(list.calls.size(), 1);
        list.answer(0);
        test::await(std::move(load));
    }

    // A loader destroyed while its load waits for a running fetch lets both end quietly.
    void destroyedWhileWaiting()
    {
        ScriptedList list(1000);
        auto *loader = new Loader(QStringLiteral("L"), 100, 500);
        auto first = loader->load(false, list.fetch());
        auto second = loader->load(false, list.fetch());
        delete loader;
        list.answer(0);
        test::await(std::move(first));
        test::await(std::move(second));
        QCOMPARE(list.calls.size(), 1);
    }
};

LIRRA_TEST_CLASS(PagedLoaderTest)
#include "tst_paged_loader.moc"
