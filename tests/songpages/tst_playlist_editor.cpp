// The playlist editor against the stand-in server over loopback: what it loads (every entry of
// a song listed twice, the visibility, the first 500), Save held back until both answers came,
// edits replayed in order and read back from the server, failures that keep the sheet's state
// (a failed edit keeps itself and what follows, not what the server took), the name sent, and
// deleting the playlist.

#include "components/LibraryFixture.h"
#include "common/TestMain.h"

#include "pages/detail/EditPlaylistPageViewModel.h"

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

    explicit EditorFixture(bool openAccess = false)
    {
        const QStringList songs{albumTrackIds.at(0), albumTrackIds.at(1), albumTrackIds.at(0), albumTrackIds.at(2),
                                soloTrackId};
        mixId = server.library().addPlaylist(QStringLiteral("Mix"), userId, songs, openAccess);
        for (const auto &e : server.library().playlistEntries(mixId))
            entryIds << e.entryId;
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
        await(vm->loadAndWait());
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

    // Each script is applied in the editor, then saved; the server's playlist must read back as
    // the editor's list, with the requests in the order of the edits.
    void editsReplayInOrder_data()
    {
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QList<int>>("expected"); // the starting positions of the entries kept
        QTest::addColumn<QStringList>("requests"); // "m<entry>><index>" / "r<entry>"
        QTest::newRow("no edit") << QStringList{} << QList<int>{0, 1, 2, 3, 4} << QStringList{};
        QTest::newRow("first to the end") << QStringList{"m0>4"} << QList<int>{1, 2, 3, 4, 0} << QStringList{"m0>4"};
        QTest::newRow("last to the front") << QStringList{"m4>0"} << QList<int>{4, 0, 1, 2, 3} << QStringList{"m4>0"};
        QTest::newRow("one entry twice") << QStringList{"m0>2", "m2>4"} << QList<int>{1, 2, 3, 4, 0}
                                         << QStringList{"m0>2", "m0>4"};
        QTest::newRow("the twin moves, the first copy goes")
            << QStringList{"m2>0", "r1"} << QList<int>{2, 1, 3, 4} << QStringList{"m2>0", "r0"};
        QTest::newRow("moved, then removed") << QStringList{"m1>3", "r3"} << QList<int>{0, 2, 3, 4}
                                             << QStringList{"m1>3", "r1"};
        QTest::newRow("removed, then another moved") << QStringList{"r0", "m3>0"} << QList<int>{4, 1, 2, 3}
                                                     << QStringList{"r0", "m4>0"};
        QTest::newRow("both copies removed") << QStringList{"r2", "r0"} << QList<int>{1, 3, 4}
                                             << QStringList{"r2", "r0"};
    }
    void editsReplayInOrder()
    {
        QFETCH(QStringList, script);
        QFETCH(QList<int>, expected);
        QFETCH(QStringList, requests);
        EditorFixture fx;
        auto vm = fx.editor();
        await(vm->loadAndWait());
        vm->setIsPublic(true);
        apply(*vm, script);
        QStringList wanted;
        for (int i : expected)
            wanted << fx.entryIds.at(i);
        QCOMPARE(editorEntries(*vm), wanted);
        QCOMPARE(vm->pendingEditCount(), int(script.size()));

        fx.server.clearRequests();
        QSignalSpy saved(vm.get(), &EditPlaylistPageViewModel::saved);
        QVERIFY(await(vm->saveAndWait()));
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved.first().first().toString(), QStringLiteral("Mix"));
        QCOMPARE(fx.serverEntries(), wanted);
        QVERIFY(fx.server.library().item(fx.mixId)->openAccess);
        QCOMPARE(vm->pendingEditCount(), 0);

        QStringList sent{QStringLiteral("POST /Playlists/") + fx.mixId};
        for (const QString &r : requests) {
            if (r.startsWith(QLatin1Char('m'))) {
                const QStringList parts = r.mid(1).split(QLatin1Char('>'));
                sent << QStringLiteral("POST /Playlists/%1/Items/%2/Move/%3")
                            .arg(fx.mixId, fx.entryIds.at(parts.at(0).toInt()), parts.at(1));
            } else {
                sent << QStringLiteral("DELETE /Playlists/%1/Items").arg(fx.mixId);
            }
        }
        QCOMPARE(fx.writes(), sent);
        const auto update = fx.requests("POST", QStringLiteral("/Playlists/") + fx.mixId).first();
        QCOMPARE(QJsonDocument::fromJson(update.body).object(),
                 (QJsonObject{{QStringLiteral("Name"), QStringLiteral("Mix")}, {QStringLiteral("IsPublic"), true}}));
        const auto removals = fx.requests("DELETE", QStringLiteral("/Playlists/%1/Items").arg(fx.mixId));
        int next = 0;
        for (const QString &r : requests) {
            if (r.startsWith(QLatin1Char('r')))
                QCOMPARE(removals.at(next++).rawQuery, "entryIds=" + fx.entryIds.at(r.mid(1).toInt()).toLatin1());
        }
    }

    void aFailedEditKeepsItselfAndWhatFollows()
    {
        EditorFixture fx;
        auto vm = fx.editor();
        await(vm->loadAndWait());
        apply(*vm, {"m0>4", "m0>3", "r0"});
        const QStringList wanted = editorEntries(*vm);
        // The second edit moves entry 1: the server refuses it.
        const QString refused = QStringLiteral("/Playlists/%1/Items/%2/Move").arg(fx.mixId, fx.entryIds.at(1));
        fx.server.injectFault(refused, standin::Fault::withStatus(500));
        vm->setName(QStringLiteral("Renamed"));
        QSignalSpy saved(vm.get(), &EditPlaylistPageViewModel::saved);

        QVERIFY(!await(vm->saveAndWait()));
        QCOMPARE(saved.size(), 0);
        QVERIFY(!vm->errorText().isEmpty());
        QVERIFY(vm->canSave());
        QCOMPARE(editorEntries(*vm), wanted);
        // The name and the first move reached the server; the third edit was not sent.
        QCOMPARE(fx.server.library().item(fx.mixId)->name, QStringLiteral("Renamed"));
        QCOMPARE(fx.serverEntries(), (QStringList{fx.entryIds[1], fx.entryIds[2], fx.entryIds[3], fx.entryIds[4],
                                                  fx.entryIds[0]}));
        QCOMPARE(vm->pendingEdits(), (QList<Edit>{{Edit::Kind::move, fx.entryIds.at(1), 3},
                                                  {Edit::Kind::remove, fx.entryIds.at(2), 0}}));
        QVERIFY(fx.requests("DELETE", QStringLiteral("/Playlists/%1/Items").arg(fx.mixId)).isEmpty());

        // Saving again sends what is left, and the lists agree.
        fx.server.clearFaults();
        QVERIFY(await(vm->saveAndWait()));
        QCOMPARE(saved.size(), 1);
        QVERIFY(vm->errorText().isEmpty());
        QCOMPARE(fx.serverEntries(), wanted);
    }

    void aRefusedUpdateSendsNoEdit()
    {
        EditorFixture fx;
        auto vm = fx.editor();
        await(vm->loadAndWait());
        apply(*vm, {"m0>4"});
        fx.server.clearRequests();
        fx.server.injectFault(QStringLiteral("/Playlists/") + fx.mixId, standin::Fault::withStatus(403), 1);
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
