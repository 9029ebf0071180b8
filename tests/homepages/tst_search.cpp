// The search text's debounce on a virtual clock, and the search panel's view model against the
// stand-in server: the three requests of a load, exactly and in order; "+" reaching the server;
// only the latest search shown (older answers and failures dropped); the no-results state; the
// clicks that close the panel and open a page; the card menus.

#include "HomeFixture.h"
#include "common/TestMain.h"

#include "pages/detail/SearchMenuViewModel.h"

#include <QSignalSpy>
#include <QTest>

using namespace lirra;
using namespace lirra::test;
using namespace lirra::test::homepages;

namespace {

using VM = SearchMenuViewModel;

QStringList names(SearchResultListModel *model)
{
    QStringList out;
    for (int i = 0; i < model->count(); ++i)
        out << model->data(model->index(i), SearchResultListModel::TitleRole).toString();
    return out;
}

std::unique_ptr<VM> panelFor(HomeFixture &fx, VirtualClock &clock)
{
    auto vm = std::make_unique<VM>(clock.makeTimer());
    vm->setUserContext(fx.userCtx.get());
    return vm;
}

} // namespace

class SearchTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Steps: "+N" moves the clock N ms on, any other text is typed into the field (a lone "-"
    // clears it).
    void debounce_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("delivered");
        QTest::addColumn<int>("changes");
        QTest::newRow("quick typing delivers the last text once")
            << QStringList{"a", "+100", "ab", "+100", "abc", "+299"} << QStringList{} << 0;
        QTest::newRow("0.3 s after the last key")
            << QStringList{"a", "+100", "ab", "+100", "abc", "+300"} << QStringList{"abc"} << 1;
        QTest::newRow("the starting empty text passes unchanged") << QStringList{"+300"} << QStringList{""} << 0;
        QTest::newRow("clearing delivers the empty text")
            << QStringList{"a", "+300", "-", "+300"} << QStringList{"a", ""} << 2;
        QTest::newRow("a key typed and deleted delivers the same text again")
            << QStringList{"a", "+300", "ab", "+100", "a", "+300"} << QStringList{"a", "a"} << 1;
        QTest::newRow("each pause delivers") << QStringList{"a", "+300", "ab", "+300"} << QStringList{"a", "ab"} << 2;
    }
    void debounce()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, delivered);
        QFETCH(int, changes);
        VirtualClock clock;
        TextFieldObserver observer(clock.makeTimer());
        QSignalSpy got(&observer, &TextFieldObserver::delivered);
        QSignalSpy changed(&observer, &TextFieldObserver::debouncedSearchTextChanged);
        for (const QString &step : steps) {
            if (step.startsWith(QLatin1Char('+')))
                clock.advance(step.mid(1).toInt());
            else
                observer.setSearchTerm(step == QLatin1String("-") ? QString() : step);
        }
        QStringList texts;
        for (const auto &args : got)
            texts << args.at(0).toString();
        QCOMPARE(texts, delivered);
        QCOMPARE(changed.size(), changes);
    }

    void aPendingTextDiesWithTheObserver()
    {
        VirtualClock clock;
        auto observer = std::make_unique<TextFieldObserver>(clock.makeTimer());
        int delivered = 0;
        QObject::connect(observer.get(), &TextFieldObserver::delivered, [&] { ++delivered; });
        observer->setSearchTerm(QStringLiteral("abc"));
        observer.reset();
        clock.advance(1000);
        QCOMPARE(delivered, 0);
    }

    void defaultSelectionThenTypedSearch()
    {
        HomeFixture fx;
        VirtualClock clock;
        auto vm = panelFor(fx, clock);
        fx.server.clearRequests();
        await(vm->loadDefaultResults());
        const QString user = QStringLiteral("userId=") + fx.userId;
        const QString albums = QStringLiteral("/Items?%1&EnableImageTypes=Primary,Backdrop,Banner,Thumb&IncludeItemTypes=MusicAlbum"
                                              "&Fields=PrimaryImageAspectRatio,DateCreated,Genres,SortName&Limit=20&ParentId=%2"
                                              "&Recursive=true&SortBy=DateCreated,SortName&SortOrder=Descending&StartIndex=0")
                                   .arg(user, fx.viewId);
        const QString artists = QStringLiteral("/Artists/AlbumArtists?EnableImageTypes=Primary,Backdrop,Banner,Thumb"
                                               "&Fields=PrimaryImageAspectRatio,SortName&ImageTypeLimit=1&Limit=20"
                                               "&MediaTypes=Audio&ParentId=%1&Recursive=true&SortBy=SortName"
                                               "&SortOrder=Ascending&StartIndex=0&%2")
                                    .arg(fx.viewId, user);
        const QString songs = QStringLiteral("/Items?%1&EnableImageTypes=Primary&Fields=ParentId,MediaStreams&ImageTypeLimit=1"
                                             "&Limit=20&IncludeItemTypes=Audio&ParentId=%2&Recursive=true"
                                             "&SortBy=PlayCount,SortName&SortOrder=Descending&StartIndex=0")
                                  .arg(user, fx.viewId);
        QCOMPARE(fx.describedRequests(), (QStringList{albums, artists, songs}));
        QCOMPARE(names(vm->albums()), (QStringList{"C++ Sessions", "Duets", "Sines"}));
        QCOMPARE(names(vm->artists()), (QStringList{"Salt & Pepper", "The Tones"}));
        QCOMPARE(names(vm->songs()).first(), QStringLiteral("Tone 2")); // most played first
        QCOMPARE(vm->albums()->data(vm->albums()->index(2), SearchResultListModel::SubtitleRole).toString(),
                 QStringLiteral("1997"));
        QCOMPARE(vm->albums()->data(vm->albums()->index(1), SearchResultListModel::SubtitleRole).toString(), QString());
        QCOMPARE(vm->songs()->data(vm->songs()->index(0), SearchResultListModel::SubtitleRole).toString(),
                 QStringLiteral("The Tones"));

        // A typed term goes out after the pause, last in each query, "+" as %2B.
        fx.server.clearRequests();
        vm->textObserver()->setSearchTerm(QStringLiteral("C++"));
        clock.advance(300);
        QVERIFY(waitUntil([&] { return names(vm->albums()) == QStringList{"C++ Sessions"}; }));
        QCOMPARE(fx.describedRequests(),
                 (QStringList{albums + "&SearchTerm=C++", artists + "&SearchTerm=C++", songs + "&SearchTerm=C++"}));
        for (const auto &r : fx.server.requests())
            QVERIFY2(r.rawQuery.endsWith("SearchTerm=C%2B%2B"), r.rawQuery.constData());
        QVERIFY(vm->artists()->count() == 0 && vm->songs()->count() == 0);
        QVERIFY(!vm->showsNoResults());

        // Spaces are sent as typed; nothing matches: the no-results state.
        vm->textObserver()->setSearchTerm(QStringLiteral("  "));
        clock.advance(300);
        QVERIFY(waitUntil([&] { return vm->showsNoResults(); }));
        QCOMPARE(fx.server.requests().last().queryItems().last(), (QPair<QString, QString>{"SearchTerm", "  "}));

        // Clearing the field brings the default selection back.
        fx.server.clearRequests();
        vm->textObserver()->setSearchTerm(QString());
        clock.advance(300);
        QVERIFY(waitUntil([&] { return vm->albums()->count() == 3; }));
        QCOMPARE(fx.describedRequests(), (QStringList{albums, artists, songs}));
        QVERIFY(!vm->showsNoResults());
    }

    // Two searches in flight: whichever answers last, the shelves show the newer term's results.
    void onlyTheLatestSearchShows_data()
    {
        QTest::addColumn<bool>("olderFails");
        QTest::newRow("older answer arrives late") << false;
        QTest::newRow("older failure arrives late") << true;
    }
    void onlyTheLatestSearchShows()
    {
        QFETCH(bool, olderFails);
        HomeFixture fx;
        VirtualClock clock;
        auto vm = panelFor(fx, clock);
        // The older search's first answer comes late; its second request may fail.
        const auto older = [](const QString &path) {
            return [path](const standin::RecordedRequest &r) {
                return r.path == path && hasItem(r, QStringLiteral("SearchTerm"), QStringLiteral("Tone"));
            };
        };
        fx.faultWhen(older(QStringLiteral("/Items")), standin::Fault::delay(400));
        if (olderFails)
            fx.faultWhen(older(QStringLiteral("/Artists/AlbumArtists")), standin::Fault::withStatus(500));
        bool olderDone = false;
        [](VM *vm, bool *done) -> QCoro::Task<void> {
            co_await vm->search(QStringLiteral("Tone"));
            *done = true;
        }(vm.get(), &olderDone);
        await(vm->search(QStringLiteral("Sines")));
        QCOMPARE(names(vm->albums()), QStringList{"Sines"});
        QVERIFY(waitUntil([&] { return olderDone; }));
        QCOMPARE(names(vm->albums()), QStringList{"Sines"});
        QCOMPARE(vm->songs()->count(), 0);
        QVERIFY(vm->errorText().isEmpty());
    }

    void aFailedSearchKeepsTheShelvesAndSaysSo()
    {
        HomeFixture fx;
        VirtualClock clock;
        auto vm = panelFor(fx, clock);
        await(vm->loadDefaultResults());
        fx.faultWhen([](const standin::RecordedRequest &r) { return r.path == QLatin1String("/Artists/AlbumArtists"); },
                     standin::Fault::withStatus(500));
        fx.server.clearRequests();
        await(vm->search(QStringLiteral("Duets")));
        QCOMPARE(fx.server.requests().size(), 2); // the failure stops the load
        QCOMPARE(vm->albums()->count(), 3);
        QVERIFY(vm->errorText().contains(QStringLiteral("Duets")));
        await(vm->search(QStringLiteral("Duets")));
        QCOMPARE(names(vm->albums()), QStringList{"Duets"});
        QVERIFY(vm->errorText().isEmpty());
    }

    void clicksCloseThePanelAndOpenThePage()
    {
        HomeFixture fx;
        VirtualClock clock;
        auto vm = panelFor(fx, clock);
        await(vm->loadDefaultResults());
        fx.userCtx->setShowSearch(true);
        vm->open(VM::Kind::Album, 2);
        QVERIFY(!fx.userCtx->showSearch());
        QCOMPARE(std::get<AlbumMetadata>(fx.router.path().at(0)).raw.Id, fx.albumId);

        fx.userCtx->setShowSearch(true);
        vm->open(VM::Kind::Artist, 1);
        QVERIFY(!fx.userCtx->showSearch());
        QCOMPARE(std::get<ArtistMetadata>(fx.router.path().at(1)).raw.Id, fx.toneId);

        // A song opens its album at the song, once the album is fetched.
        fx.userCtx->setShowSearch(true);
        await(vm->openSongAndWait(0));
        QVERIFY(!fx.userCtx->showSearch());
        const auto route = std::get<AlbumTrackRoute>(fx.router.path().at(2));
        QCOMPARE(route.album.raw.Id, fx.albumId);
        QCOMPARE(route.trackId, fx.albumTrackIds.at(1));
        QCOMPARE(fx.routeNames(), (QStringList{"AlbumDetailPage", "ArtistPage", "AlbumDetailPage"}));

        // The album cannot be fetched: the panel stays open and says why.
        fx.userCtx->setShowSearch(true);
        fx.server.injectFault(QStringLiteral("/Items/") + fx.albumId, standin::Fault::withStatus(500), 1);
        await(vm->openSongAndWait(0));
        QVERIFY(fx.userCtx->showSearch());
        QVERIFY(!vm->errorText().isEmpty());
        QCOMPARE(fx.router.depth(), 3);

        // No router on screen: the click still closes the panel.
        fx.userCtx->setCurrentRouter(nullptr);
        vm->open(VM::Kind::Album, 0);
        QVERIFY(!fx.userCtx->showSearch());
        QCOMPARE(fx.router.depth(), 3);
    }

    void cardMenusPlayWithoutClosing_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("menu");
        QTest::newRow("album") << int(VM::Kind::Album)
                               << QStringList{"play", "shuffle", "playNext", "playLater", "instantMix"};
        QTest::newRow("artist") << int(VM::Kind::Artist) << QStringList{"play", "shuffle", "instantMix"};
        QTest::newRow("song") << int(VM::Kind::Song) << QStringList{"play", "playNext", "playLater", "instantMix"};
    }
    void cardMenusPlayWithoutClosing()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, menu);
        QStringList actions;
        for (const MenuEntry &e : VM::menuFor(VM::Kind(kind)))
            actions << e.action;
        QCOMPARE(actions, menu);

        HomeFixture fx;
        VirtualClock clock;
        auto vm = panelFor(fx, clock);
        await(vm->loadDefaultResults());
        fx.userCtx->setShowSearch(true);
        // Row of "Sines", "The Tones" and "Tone 2"; Play, then Play Later of the same.
        const int row = kind == int(VM::Kind::Album) ? 2 : kind == int(VM::Kind::Artist) ? 1 : 0;
        QStringList expected = kind == int(VM::Kind::Song) ? QStringList{fx.albumTrackIds.at(1)} : fx.albumTrackIds;
        if (kind == int(VM::Kind::Artist))
            expected = QStringList{fx.soloTrackId} + fx.albumTrackIds; // newest album first
        vm->trigger(VM::Kind(kind), row, QStringLiteral("play"));
        QVERIFY2(waitUntil([&] {
                     QStringList q = fx.queueIds();
                     QStringList e = expected;
                     q.sort();
                     e.sort();
                     return q == e;
                 }),
                 qPrintable(fx.queueIds().join(',')));
        QVERIFY(fx.userCtx->showSearch());
        // An entry the card does not offer does nothing.
        vm->trigger(VM::Kind(kind), row, QStringLiteral("download"));
        QVERIFY(fx.userCtx->showSearch());
    }
};

LIRRA_TEST_CLASS(SearchTest)
#include "tst_search.moc"
