// The playlist editor against the stand-in server over loopback, in its own form and in
// Jellyfin 10.10's: what it loads (every entry of a song listed twice, the visibility, the first
// 500), Save held back until both answers came, the server ending with the editor's list (a
// table over both forms), a list the server cannot hold said before the save, a read-back that
// differs said after it, the reads a save makes, failures that keep the sheet's state, the name
// sent, and deleting the playlist (a refusal is not a lost sign-in).

#include "components/LibraryFixture.h"
#include "common/TestMain.h"

#include "pages/detail/EditPlaylistPageViewModel.h"

#include <QAbstractItemModelTester>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace lirra;
using namespace lirra::test;
using namespace lirra::test::components;

namespace {

using Edit = EditPlaylistPageViewModel::PlaylistEdit;

// A playlist of five entries in which the first song stands twice (entries 0 and 2).
struct EditorFixture : LibraryFixture {
    QString mixId;
    QStringList entryIds; // in the starting order

    QStringList songs;    // the item of each entry, in the starting order

    // `jellyfin1010`: the server answers as Jellyfin 10.10 does.
    explicit EditorFixture(bool openAccess = false, bool jellyfin1010 = false)
    {
        if (jellyfin1010)
            server.library().setQuirks(standin::ServerQuirks::jellyfin1010());
        songs = QStringList{albumTrackIds.at(0), albumTrackIds.at(1), albumTrackIds.at(0), albumTrackIds.at(2),
                            soloTrackId};
        mixId = server.library().addPlaylist(QStringLiteral("Mix"), userId, songs, openAccess);
        for (const auto &e : server.library().playlistEntries(mixId))
            entryIds << e.entryId;
    }

    QStringList serverSongs() const
    {
        QStringList out;
        for (const auto &e : server.library().playlistEntries(mixId))
            out << e.itemId;
        return out;
    }

    std::unique_ptr<EditPlaylistPageViewModel> editor(const QString &initialName = QStringLiteral("Mix"))
    {
        auto vm = std::make_unique<EditPlaylistPageViewModel>();
        vm->setUserContext(userCtx.get());
        vm->setPlaylist(PlaylistMetadata{item(mixId)});
        vm->setInitialName(initialName);
        return vm;
    }

    QStringList serverEntries() const
    {
        QStringList out;
        for (const auto &e : server.library().playlistEntries(mixId))
            out << e.entryId;
        return out;
    }
    // The writes a save sent, as "METHOD path", in order (the client's entry checks are reads).
    QStringList writes() const
    {
        QStringList out;
        for (const auto &r : server.requests())
            if (r.method != "GET")
                out << QString::fromLatin1(r.method) + QLatin1Char(' ') + r.path;
        return out;
    }
};

QStringList editorEntries(EditPlaylistPageViewModel &vm)
{
    QStringList out;
    for (int i = 0; i < vm.entries()->count(); ++i)
        out << vm.entries()->entryIdAt(i);
    return out;
}

QStringList editorSongs(EditPlaylistPageViewModel &vm)
{
    QStringList out;
    for (int i = 0; i < vm.entries()->count(); ++i)
        out << vm.entries()->data(vm.entries()->index(i), PlaylistEntryListModel::TrackIdRole).toString();
    return out;
}

// "m0>3" moves row 0 to position 3, "r2" removes row 2.
void apply(EditPlaylistPageViewModel &vm, const QStringList &script)
{
    for (const QString &step : script) {
        if (step.startsWith(QLatin1Char('m'))) {
            const QStringList parts = step.mid(1).split(QLatin1Char('>'));
            QVERIFY(vm.moveEntry(parts.at(0).toInt(), parts.at(1).toInt()));
        } else {
            QVERIFY(vm.removeAt(step.mid(1).toInt()));
        }
    }
}

} // namespace

class PlaylistEditorTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void loadsEveryEntryAndTheVisibility_data()
    {
        QTest::addColumn<bool>("openAccess");
        QTest::newRow("private") << false;
        QTest::newRow("visible to all") << true;
    }
    void loadsEveryEntryAndTheVisibility()
    {
        QFETCH(bool, openAccess);
        EditorFixture fx(openAccess);
        auto vm = fx.editor();
        QVERIFY(!vm->canSave());
        vm->save(); // before the load: nothing is sent
        await(vm->loadAndWait());
        QVERIFY(fx.writes().isEmpty());

        QVERIFY(vm->isLoaded());
        QVERIFY(vm->canSave());
        QCOMPARE(vm->isPublic(), openAccess);
        // The song listed twice is two rows, each under its own entry.
        QCOMPARE(editorEntries(*vm), fx.entryIds);
        QCOMPARE(vm->entries()->data(vm->entries()->index(2), PlaylistEntryListModel::TrackIdRole).toString(),
                 fx.albumTrackIds.at(0));
        QCOMPARE(vm->entries()->data(vm->entries()->index(4), PlaylistEntryListModel::ArtistRole).toString(),
                 QStringLiteral("The Tones"));
        QCOMPARE(vm->hiddenEntryCount(), 0);

        const auto items = fx.requests("GET", QStringLiteral("/Playlists/%1/Items").arg(fx.mixId));
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.first().query.queryItemValue(QStringLiteral("StartIndex")), QStringLiteral("0"));
        QCOMPARE(items.first().query.queryItemValue(QStringLiteral("Limit")), QStringLiteral("500"));
        QCOMPARE(fx.requests("GET", QStringLiteral("/Playlists/%1").arg(fx.mixId)).size(), 1);
    }

    void showsTheFirst500Entries()
    {
        EditorFixture fx;
        QStringList many;
        for (int i = 0; i < 520; ++i)
            many << fx.albumTrackIds.at(i % 3);
        fx.server.library().addToPlaylist(fx.mixId, many);
        auto vm = fx.editor();
        await(vm->loadAndWait(), 60000); // long lists are slow in the sanitizer build
        QCOMPARE(vm->entries()->count(), 500);
        QCOMPARE(vm->hiddenEntryCount(), 25);
        // A move inside the first 500 lands at the same place on the server.
        QVERIFY(vm->moveEntry(0, 499));
        QVERIFY(await(vm->saveAndWait()));
        QCOMPARE(fx.serverEntries().mid(0, 500), editorEntries(*vm));
        QCOMPARE(fx.serverEntries().size(), 525);
    }

    void aFailedLoadKeepsSaveOff_data()
    {
        QTest::addColumn<bool>("entriesFail");
        QTest::newRow("entries") << true;
        QTest::newRow("visibility") << false;
    }
    void aFailedLoadKeepsSaveOff()
    {
        QFETCH(bool, entriesFail);
        EditorFixture fx(true);
        const QString items = QStringLiteral("/Playlists/%1/Items").arg(fx.mixId);
        if (entriesFail)
            fx.server.injectFault(items, standin::Fault::withStatus(500));
        else
            fx.server.script("GET", QStringLiteral("/Playlists/%1").arg(fx.mixId), standin::Response::text("down", 503));
        auto vm = fx.editor();
        await(vm->loadAndWait());
        QVERIFY(!vm->isLoaded());
        QVERIFY(!vm->canSave());
        QVERIFY(!vm->errorText().isEmpty());
        QCOMPARE(vm->entries()->count(), 0);
        QVERIFY(!vm->isPublic());
        QVERIFY(!vm->moveEntry(0, 1));
        vm->save();
        QVERIFY(fx.writes().isEmpty());

        // Trying again once the server answers.
        fx.server.clearFaults();
        fx.server.clearScripts();
        await(vm->loadAndWait());
        QVERIFY(vm->canSave());
        QVERIFY(vm->errorText().isEmpty());
        QVERIFY(vm->isPublic());
        QCOMPARE(vm->entries()->count(), 5);
    }

    // Each script is applied in the editor, then saved, on the stand-in's own form and on
    // Jellyfin 10.10's (entry ids that name the song, its move rule, removals of every copy):
    // the server must end with the editor's list, whatever requests it took. Move/0 is never
    // sent (10.10 never carries it out).
    void theServerEndsWithTheEditorsList_data()
    {
        QTest::addColumn<bool>("jellyfin1010");
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QString>("rename"); // empty: the name stays
        QTest::addColumn<QList<int>>("expected"); // the starting positions of the entries kept
        for (const bool j : {false, true}) {
            const char *form = j ? "10.10: " : "own ids: ";
            auto row = [&](const char *name) -> QTestData & { return QTest::newRow((QByteArray(form) + name).constData()) << j; };
            row("no edit") << QStringList{} << QString() << QList<int>{0, 1, 2, 3, 4};
            row("remove one of two copies") << QStringList{"r2"} << QString() << QList<int>{0, 1, 3, 4};
            row("remove the first of two copies") << QStringList{"r0"} << QString() << QList<int>{1, 2, 3, 4};
            row("remove both copies") << QStringList{"r2", "r0"} << QString() << QList<int>{1, 3, 4};
            row("move the last to the top") << QStringList{"m4>0"} << QString() << QList<int>{4, 0, 1, 2, 3};
            row("move the first to the bottom") << QStringList{"m0>4"} << QString() << QList<int>{1, 2, 3, 4, 0};
            row("move one place down") << QStringList{"m3>4"} << QString() << QList<int>{0, 1, 2, 4, 3};
            row("move one place up") << QStringList{"m4>3"} << QString() << QList<int>{0, 1, 2, 4, 3};
            row("rename and move in one save") << QStringList{"m3>1"} << QString("Night Drive")
                                               << QList<int>{0, 3, 1, 2, 4};
            row("moved, then removed") << QStringList{"m1>3", "r3"} << QString() << QList<int>{0, 2, 3, 4};
            row("removed, then another moved") << QStringList{"r0", "m3>0"} << QString() << QList<int>{4, 1, 2, 3};
        }
    }
    void theServerEndsWithTheEditorsList()
    {
        QFETCH(bool, jellyfin1010);
        QFETCH(QStringList, script);
        QFETCH(QString, rename);
        QFETCH(QList<int>, expected);
        EditorFixture fx(false, jellyfin1010);
        auto vm = fx.editor();
        QAbstractItemModelTester tester(vm->entries(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        await(vm->loadAndWait());
        vm->setIsPublic(true);
        if (!rename.isEmpty())
            vm->setName(rename);
        apply(*vm, script);
        QStringList wanted;
        for (int i : expected)
            wanted << fx.songs.at(i);
        QCOMPARE(editorSongs(*vm), wanted);
        QCOMPARE(vm->pendingEditCount(), int(script.size()));

        fx.server.clearRequests();
        QSignalSpy saved(vm.get(), &EditPlaylistPageViewModel::saved);
        QVERIFY(await(vm->saveAndWait()));
        QVERIFY(vm->errorText().isEmpty());
        QCOMPARE(saved.size(), 1);
        const QString name = rename.isEmpty() ? QStringLiteral("Mix") : rename;
        QCOMPARE(saved.first().first().toString(), name);
        QCOMPARE(fx.serverSongs(), wanted);
        QCOMPARE(fx.server.library().item(fx.mixId)->name, name);
        QVERIFY(fx.server.library().item(fx.mixId)->openAccess);
        QCOMPARE(vm->pendingEditCount(), 0);
        QCOMPARE(editorSongs(*vm), wanted);
        for (const QString &w : fx.writes())
            QVERIFY2(!w.endsWith(QLatin1String("/Move/0")), qPrintable(w));
        const auto update = fx.requests("POST", QStringLiteral("/Playlists/") + fx.mixId).first();
        QCOMPARE(QJsonDocument::fromJson(update.body).object(),
                 (QJsonObject{{QStringLiteral("Name"), name}, {QStringLiteral("IsPublic"), true}}));

        // A second save of the same list sends nothing but the name.
        fx.server.clearRequests();
        QVERIFY(await(vm->saveAndWait()));
        QCOMPARE(fx.writes(), QStringList{QStringLiteral("POST /Playlists/") + fx.mixId});
    }

    // A list the server cannot hold (it cannot tell three copies of a song apart, so it cannot
    // remove one of them) is said before anything is sent.
    void aListTheServerCannotHoldIsSaidBeforeTheSave()
    {
        EditorFixture fx(false, true);
        fx.server.library().addToPlaylist(fx.mixId, {fx.songs.at(0)}); // a third copy
        auto vm = fx.editor();
        await(vm->loadAndWait());
        apply(*vm, {"r0"});
        fx.server.clearRequests();
        QSignalSpy saved(vm.get(), &EditPlaylistPageViewModel::saved);
        QVERIFY(!await(vm->saveAndWait()));
        QCOMPARE(saved.size(), 0);
        QVERIFY(fx.writes().isEmpty());
        QVERIFY(vm->errorText().contains(QStringLiteral("cannot tell the copies of “Tone 1” apart")));
        QVERIFY(vm->canSave());
    }

    // A server that answers success and does not do it: the read-back tells, the editor says
    // what differs and shows what the server holds.
    void aSaveTheServerDidNotKeepIsSaid()
    {
        EditorFixture fx;
        auto vm = fx.editor();
        await(vm->loadAndWait());
        apply(*vm, {"m4>1"});
        fx.server.injectFault(QStringLiteral("/Playlists/%1/Items/").arg(fx.mixId), standin::Fault::withStatus(204));
        QSignalSpy saved(vm.get(), &EditPlaylistPageViewModel::saved);
        QVERIFY(!await(vm->saveAndWait()));
        QCOMPARE(saved.size(), 0);
        QVERIFY(vm->errorText().contains(QStringLiteral("at place 2 it holds “Tone 2”, not “Together”")));
        QCOMPARE(editorSongs(*vm), fx.songs);
        QCOMPARE(vm->pendingEditCount(), 0);
    }

    // A save reads the playlist once before its edits and once after, however many edits.
    void aSaveReadsThePlaylistOnceBeforeAndOnceAfter()
    {
        EditorFixture fx;
        QStringList many;
        for (int i = 0; i < 1195; ++i)
            many << fx.albumTrackIds.at(i % 3);
        fx.server.library().addToPlaylist(fx.mixId, many);
        auto vm = fx.editor();
        // 1,200 entries take about a minute to load and save in the sanitizer build.
        await(vm->loadAndWait(), 60000);
        for (int i = 0; i < 20; ++i)
            QVERIFY(vm->moveEntry(i * 10, i * 10 + 5));
        const QStringList wanted = editorSongs(*vm);
        fx.server.clearRequests();
        QVERIFY(await(vm->saveAndWait(), 60000));
        QCOMPARE(fx.serverSongs().mid(0, 500), wanted);
        QCOMPARE(fx.serverSongs().size(), 1200);
        QStringList reads;
        for (const auto &r : fx.requests("GET", QStringLiteral("/Playlists/%1/Items").arg(fx.mixId)))
            reads << r.query.queryItemValue(QStringLiteral("StartIndex"));
        QCOMPARE(reads, (QStringList{"0", "1000", "0", "1000"}));
    }

    // A failed request keeps the editor's list and its edits; the next Save plans again from what
    // the server then holds and ends with the editor's list.
    void aFailedEditKeepsTheEdits()
    {
        EditorFixture fx;
        auto vm = fx.editor();
        await(vm->loadAndWait());
        apply(*vm, {"m0>4", "m0>3", "r0"});
        const QStringList wanted = editorSongs(*vm);
        fx.server.injectFault(QStringLiteral("/Playlists/%1/Items").arg(fx.mixId), standin::Fault::withStatus(500), 1);
        vm->setName(QStringLiteral("Renamed"));
        QSignalSpy saved(vm.get(), &EditPlaylistPageViewModel::saved);
        // The first read fails: nothing is sent.
        QVERIFY(!await(vm->saveAndWait()));
        QVERIFY(fx.writes().isEmpty());
        QVERIFY(!vm->errorText().isEmpty());
        // A move fails half way.
        fx.server.injectFault(QStringLiteral("/Playlists/%1/Items/").arg(fx.mixId), standin::Fault::withStatus(500), 1);
        QVERIFY(!await(vm->saveAndWait()));
        QCOMPARE(saved.size(), 0);
        QVERIFY(!vm->errorText().isEmpty());
        QVERIFY(vm->canSave());
        QCOMPARE(editorSongs(*vm), wanted);
        QCOMPARE(vm->pendingEditCount(), 3);

        QVERIFY(await(vm->saveAndWait()));
        QCOMPARE(saved.size(), 1);
        QVERIFY(vm->errorText().isEmpty());
        QCOMPARE(fx.serverSongs(), wanted);
        QCOMPARE(fx.server.library().item(fx.mixId)->name, QStringLiteral("Renamed"));
    }

    // Every order of five entries is reached by the planned moves under 10.10's move rule (and,
    // the moves being of the two forms both rules agree on, under an exact one); with a song
    // twice, every plan that is made reaches its order, and only few orders have none.
    void everyOrderIsReachedBy1010Moves_data()
    {
        QTest::addColumn<QList<int>>("songs"); // the starting entries, as song numbers
        QTest::newRow("five songs") << QList<int>{0, 1, 2, 3, 4};
        QTest::newRow("a song twice") << QList<int>{0, 1, 0, 2, 3};
    }
    void everyOrderIsReachedBy1010Moves()
    {
        QFETCH(QList<int>, songs);
        LibraryFixture fx;
        standin::StandinLibrary &lib = fx.server.library();
        lib.setQuirks(standin::ServerQuirks::jellyfin1010());
        const QStringList pool{fx.albumTrackIds.at(0), fx.albumTrackIds.at(1), fx.albumTrackIds.at(2), fx.soloTrackId,
                               fx.albumId};
        QStringList start;
        for (int n : songs)
            start << pool.at(n);
        QStringList order = start;
        std::sort(order.begin(), order.end());
        int orders = 0, unplanned = 0;
        do {
            ++orders;
            const auto moves = PlaylistSavePlan::movesBetween(start, order);
            if (!moves) {
                ++unplanned;
                continue;
            }
            const QString id = lib.addPlaylist(QStringLiteral("P%1").arg(orders), fx.userId, {});
            lib.mutableItem(id)->entries.clear();
            for (const QString &song : start)
                lib.mutableItem(id)->entries.append({song, song});
            for (const PlaylistMove &m : *moves) {
                QVERIFY(m.index != 0);
                QCOMPARE(lib.movePlaylistEntry1010(id, m.entryId, m.index), 204);
            }
            QStringList got;
            for (const auto &e : lib.playlistEntries(id))
                got << e.itemId;
            QCOMPARE(got, order);
            QStringList exact = start;
            for (const PlaylistMove &m : *moves)
                PlaylistSavePlan::apply(exact, m);
            QCOMPARE(exact, order);
        } while (std::next_permutation(order.begin(), order.end()));
        if (songs == QList<int>{0, 1, 2, 3, 4})
            QCOMPARE(unplanned, 0);
        QVERIFY2(unplanned * 10 <= orders, qPrintable(QStringLiteral("%1 of %2").arg(unplanned).arg(orders)));
    }

    void aRefusedUpdateSendsNoEdit()
    {
        EditorFixture fx;
        auto vm = fx.editor();
        await(vm->loadAndWait());
        apply(*vm, {"m0>4"});
        fx.server.clearRequests();
        fx.server.script("POST", QStringLiteral("/Playlists/") + fx.mixId, standin::Response::text("no", 403), 1);
        QVERIFY(!await(vm->saveAndWait()));
        QCOMPARE(fx.writes(), QStringList{QStringLiteral("POST /Playlists/") + fx.mixId});
        QCOMPARE(vm->pendingEditCount(), 1);
        QVERIFY(!vm->errorText().isEmpty());
        QCOMPARE(fx.serverEntries(), fx.entryIds);
    }

    void theNameSent_data()
    {
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        QTest::newRow("typed") << "Mix" << "Night Drive" << "Night Drive";
        QTest::newRow("emptied: the name it started from") << "Renamed Before" << "" << "Renamed Before";
        QTest::newRow("blanks as typed") << "Mix" << "  " << "  ";
    }
    void theNameSent()
    {
        QFETCH(QString, initial);
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        EditorFixture fx;
        auto vm = fx.editor(initial);
        QCOMPARE(vm->name(), initial);
        await(vm->loadAndWait());
        vm->setName(typed);
        QSignalSpy saved(vm.get(), &EditPlaylistPageViewModel::saved);
        QVERIFY(await(vm->saveAndWait()));
        QCOMPARE(saved.first().first().toString(), sent);
        QCOMPARE(fx.server.library().item(fx.mixId)->name, sent);
    }

    void deletingThePlaylist()
    {
        EditorFixture fx;
        auto vm = fx.editor();
        vm->setName(QStringLiteral("Mix 2"));
        QCOMPARE(vm->deleteQuestion(), QStringLiteral("Are you sure you want to delete 'Mix 2'?"));
        QSignalSpy deleted(vm.get(), &EditPlaylistPageViewModel::deleted);

        fx.server.injectFault(QStringLiteral("/Items/") + fx.mixId, standin::Fault::withStatus(500), 1);
        QVERIFY(!await(vm->deleteAndWait()));
        QCOMPARE(deleted.size(), 0);
        QVERIFY(!vm->errorText().isEmpty());
        QVERIFY(fx.server.library().item(fx.mixId));

        QVERIFY(await(vm->deleteAndWait()));
        QCOMPARE(deleted.size(), 1);
        QVERIFY(!fx.server.library().item(fx.mixId));
    }

    // A 10.10 server refuses deleting a playlist of someone else with 401 and a body: the user is
    // told it was not allowed, not to sign in again.
    void aRefusedDeleteIsNotALostSignIn()
    {
        EditorFixture fx(false, true);
        const QString other = fx.server.library().addUser(QStringLiteral("bob"), QStringLiteral("pw"));
        const QString theirs =
            fx.server.library().addPlaylist(QStringLiteral("Theirs"), other, {fx.songs.at(1)}, true);
        EditPlaylistPageViewModel vm;
        vm.setUserContext(fx.userCtx.get());
        vm.setPlaylist(PlaylistMetadata{fx.item(theirs)});
        QSignalSpy deleted(&vm, &EditPlaylistPageViewModel::deleted);
        QVERIFY(!await(vm.deleteAndWait()));
        QCOMPARE(deleted.size(), 0);
        QVERIFY(!vm.errorText().contains(QStringLiteral("Sign in again")));
        QVERIFY(vm.errorText().contains(QStringLiteral("did not allow")));
        QVERIFY(fx.server.library().item(theirs));
    }

    void aClosedEditorIsLeftAlone()
    {
        EditorFixture fx;
        fx.server.injectFault(QStringLiteral("/Playlists/"), standin::Fault::delay(200));
        auto vm = fx.editor();
        vm->load();
        QVERIFY(vm->isLoading());
        vm.reset(); // the sheet closed while both requests run
        spin(400);
        QVERIFY(fx.writes().isEmpty());
    }
};

LIRRA_TEST_CLASS(PlaylistEditorTest)
#include "tst_playlist_editor.moc"
