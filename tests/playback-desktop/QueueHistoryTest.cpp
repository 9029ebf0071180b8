// Queue history: folder and file names, digests, the 100-entry limit, the replace-newest rule,
// restore, and the failures that must not lose or poison the history. Real files in the
// temporary home.

#include "DesktopFixture.h"

#include "playback/QueueHistory.h"

#include "common/LimitedChild.h"
#include "common/TestMain.h"
#include "common/TestSupport.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSignalSpy>

#include <limits>

using namespace lirra;
using namespace lirra::test::desktop;

namespace {

TrackMetadata track(const QString &id)
{
    TrackMetadata t;
    t.raw.Id = id;
    t.raw.Name = QStringLiteral("Song ") + id;
    t.raw.RunTimeTicks = 1'800'000'000;
    return t;
}

QList<TrackMetadata> tracks(const QStringList &ids)
{
    QList<TrackMetadata> out;
    for (const auto &id : ids)
        out.append(track(id));
    return out;
}

QString hex(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QJsonArray readArray(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).array();
}

QStringList filesIn(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files);
    names.sort();
    return names;
}

// Archives a queue of LIRRA_QH_TRACKS tracks into LIRRA_QH_FOLDER with files limited in size.
LIRRA_CHILD_ACTION("history-record", [] {
    QueueHistory history;
    history.setDirectory(qEnvironmentVariable("LIRRA_QH_FOLDER"));
    QStringList ids;
    for (int i = 0; i < qEnvironmentVariableIntValue("LIRRA_QH_TRACKS"); ++i)
        ids << QStringLiteral("child-%1").arg(i);
    lirra::test::limitFileSizes();
    history.record(tracks(ids), 0, 0);
    history.waitForFileWork();
    return 0;
})

} // namespace

class QueueHistoryTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;
    int m_folders = 0;
    QString freshFolder() { return m_tmp.filePath(QStringLiteral("h%1/QueueHistory/x.u").arg(++m_folders)); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_tmp.isValid()); }

    void folderNames_data()
    {
        QTest::addColumn<QUrl>("server");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("name");
        const QString id = QStringLiteral("4f1c2d0e9b8a7c6d5e4f3a2b1c0d9e8f");
        QTest::newRow("plain") << QUrl("http://music.example:8096") << id
                               << hex("http://music.example:8096") + u'.' + id;
        QTest::newRow("trailing slash counts") << QUrl("http://music.example:8096/") << id
                                               << hex("http://music.example:8096/") + u'.' + id;
        QTest::newRow("user id that would leave the folder") << QUrl("https://m.example") << QStringLiteral("../../etc")
                                                             << hex("https://m.example") + QStringLiteral("...%2F..%2Fetc");
    }
    void folderNames()
    {
        QFETCH(QUrl, server);
        QFETCH(QString, user);
        QFETCH(QString, name);
        const auto folder = QueueHistory::directoryURL(server, user);
        QVERIFY(folder);
        const QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QCOMPARE(*folder, QDir(base).filePath(QStringLiteral("QueueHistory/") + name));
        QCOMPARE(QFileInfo(*folder).dir().absolutePath(), QDir(base).filePath(QStringLiteral("QueueHistory")));
    }

    void digest()
    {
        // Sorted ids joined by line feeds; the order of the queue does not matter, repeats do.
        QCOMPARE(QueueHistory::contentsDigest(tracks({"c", "a", "b"})), hex("a\nb\nc"));
        QCOMPARE(QueueHistory::contentsDigest(tracks({"b", "a", "c"})), hex("a\nb\nc"));
        QCOMPARE(QueueHistory::contentsDigest(tracks({"a", "a", "b"})), hex("a\na\nb"));
        QCOMPARE(QueueHistory::contentsDigest(tracks({"B", "a"})), hex("B\na")); // code-point order
        QCOMPARE(QueueHistory::contentsDigest(tracks({"a"})).size(), 64);
    }

    // One record: the files, their names and their JSON.
    void recordWritesIndexAndTrackFile()
    {
        QueueHistory history;
        const QString folder = freshFolder();
        history.setDirectory(folder);
        QVERIFY(!QFileInfo::exists(folder)); // loading creates nothing
        history.record(tracks({"t1", "t2", "t3"}), 1, 12.5);
        QCOMPARE(history.count(), 1);
        history.waitForFileWork();

        const auto &e = history.entries().first();
        const QString id = e.id.toString(QUuid::WithoutBraces).toUpper();
        QCOMPARE(filesIn(folder), (QStringList{id + ".json", "index.json"}));

        const QJsonArray index = readArray(QDir(folder).filePath("index.json"));
        QCOMPARE(index.size(), 1);
        const QJsonObject o = index.first().toObject();
        const QStringList keys = o.keys();
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()),
                 (QSet<QString>{"id", "date", "track", "index", "positionSeconds", "trackCount", "contentsDigest"}));
        QCOMPARE(o.value("id").toString(), id);
        QCOMPARE(o.value("index").toInt(), 1);
        QCOMPARE(o.value("positionSeconds").toDouble(), 12.5);
        QCOMPARE(o.value("trackCount").toInt(), 3);
        QCOMPARE(o.value("contentsDigest").toString(), hex("t1\nt2\nt3"));
        QCOMPARE(o.value("track").toObject().value("raw").toObject().value("Id").toString(), QString("t2"));
        const double date = o.value("date").toDouble(); // seconds since 2001
        const double now = (QDateTime::currentMSecsSinceEpoch() - 978307200000.0) / 1000.0;
        QVERIFY(date <= now && date > now - 60);

        const QJsonArray stored = readArray(QDir(folder).filePath(id + ".json"));
        QCOMPARE(stored.size(), 3);
        QCOMPARE(stored.at(2).toObject().value("raw").toObject().value("Id").toString(), QString("t3"));

        // A second history on the same folder reads the same entry back.
        QueueHistory again;
        again.setDirectory(folder);
        QCOMPARE(again.entries(), history.entries());
    }

    void positions_data()
    {
        QTest::addColumn<double>("given");
        QTest::addColumn<double>("stored");
        QTest::newRow("12.5") << 12.5 << 12.5;
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 0.0;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 0.0;
    }
    // A non-finite position is stored as 0, and the history keeps being written afterwards.
    void positions()
    {
        QFETCH(double, given);
        QFETCH(double, stored);
        QueueHistory history;
        const QString folder = freshFolder();
        history.setDirectory(folder);
        history.record(tracks({"a", "b"}), 0, given);
        history.record(tracks({"c"}), 0, 1.0);
        history.waitForFileWork();
        QCOMPARE(history.entries().at(1).positionSeconds, stored);
        const QJsonArray index = readArray(QDir(folder).filePath("index.json"));
        QCOMPARE(index.size(), 2);
        QCOMPARE(index.at(1).toObject().value("positionSeconds").toDouble(-1), stored);
    }

    void recordsThatChangeNothing_data()
    {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<qint64>("index");
        QTest::newRow("empty queue") << QStringList{} << qint64(0);
        QTest::newRow("negative index") << QStringList{"a"} << qint64(-1);
        QTest::newRow("index past the end") << QStringList{"a", "b"} << qint64(2);
    }
    void recordsThatChangeNothing()
    {
        QFETCH(QStringList, ids);
        QFETCH(qint64, index);
        QueueHistory history;
        const QString folder = freshFolder();
        history.setDirectory(folder);
        history.record(tracks(ids), index, 1.0);
        history.waitForFileWork();
        QCOMPARE(history.count(), 0);
        QVERIFY(!QFileInfo::exists(folder));

        // Without a folder nothing is recorded, removed or read.
        QueueHistory unbound;
        unbound.record(tracks({"a"}), 0, 1.0);
        unbound.remove(QUuid::createUuid());
        QCOMPARE(unbound.count(), 0);
        QCOMPARE(lirra::test::await(unbound.tracks(QUuid::createUuid())), std::nullopt);
    }

    // The same tracks in another order replace the newest entry (and its file); the same
    // contents as an older entry make a new one.
    void replaceNewest()
    {
        QueueHistory history;
        const QString folder = freshFolder();
        history.setDirectory(folder);
        history.record(tracks({"a", "b", "c"}), 0, 1.0);
        history.record(tracks({"x", "y"}), 0, 1.0);
        history.waitForFileWork();
        const QUuid newest = history.entries().first().id;

        history.record(tracks({"y", "x"}), 1, 2.0); // shuffled newest
        history.waitForFileWork();
        QCOMPARE(history.count(), 2);
        QVERIFY(history.entries().first().id != newest);
        QCOMPARE(history.entries().first().index, 1);
        QVERIFY(!QFileInfo::exists(QDir(folder).filePath(QueueHistory::trackFileName(newest))));

        history.record(tracks({"c", "b", "a"}), 0, 1.0); // like the second-newest
        history.waitForFileWork();
        QCOMPARE(history.count(), 3);
        QCOMPARE(history.entries().at(0).contentsDigest, history.entries().at(2).contentsDigest);
        QCOMPARE(filesIn(folder).size(), 4); // three track files and the index
    }

    void hundredEntries()
    {
        QueueHistory history;
        const QString folder = freshFolder();
        history.setDirectory(folder);
        for (int i = 0; i < 100; ++i)
            history.record(tracks({QStringLiteral("q%1").arg(i)}), 0, 0);
        history.waitForFileWork();
        const QUuid oldest = history.entries().last().id;
        QCOMPARE(history.count(), 100);
        QCOMPARE(filesIn(folder).size(), 101);

        history.record(tracks({"q100"}), 0, 0);
        history.waitForFileWork();
        QCOMPARE(history.count(), 100);
        QVERIFY(std::none_of(history.entries().cbegin(), history.entries().cend(),
                             [&](const QueueHistory::Entry &e) { return e.id == oldest; }));
        QVERIFY(!QFileInfo::exists(QDir(folder).filePath(QueueHistory::trackFileName(oldest))));
        QCOMPARE(filesIn(folder).size(), 101);
        QCOMPARE(readArray(QDir(folder).filePath("index.json")).size(), 100);
        QCOMPARE(readArray(QDir(folder).filePath("index.json")).first().toObject().value("track").toObject()
                     .value("raw").toObject().value("Id").toString(), QString("q100"));
    }

    void removeEntry()
    {
        QueueHistory history;
        const QString folder = freshFolder();
        history.setDirectory(folder);
        history.record(tracks({"a"}), 0, 0);
        history.record(tracks({"b"}), 0, 0);
        history.waitForFileWork();
        const QUuid gone = history.entries().last().id;
        QSignalSpy changed(&history, &QueueHistory::entriesChanged);
        history.remove(gone);
        history.remove(QUuid::createUuid()); // unknown: the index is still written
        history.waitForFileWork();
        QCOMPARE(changed.count(), 2);
        QCOMPARE(history.count(), 1);
        QVERIFY(!QFileInfo::exists(QDir(folder).filePath(QueueHistory::trackFileName(gone))));
        QCOMPARE(readArray(QDir(folder).filePath("index.json")).size(), 1);
    }

    // A folder that cannot be written: the entry stays in memory, the failure is logged once.
    void unwritableFolder()
    {
        const QString blocker = m_tmp.filePath(QStringLiteral("blocked"));
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QueueHistory history;
        history.setDirectory(QDir(blocker).filePath(QStringLiteral("QueueHistory/x.u")));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^Failed to archive queue: .*cannot be created"));
        history.record(tracks({"a"}), 0, 0);
        history.record(tracks({"b"}), 0, 0);
        history.waitForFileWork();
        spin(50); // the failures are reported on the main thread
        QCOMPARE(history.count(), 2);
    }

    // A full disk (a real write failure in a child): the index on disk keeps its bytes.
    void fullDiskKeepsTheIndex_data()
    {
        QTest::addColumn<int>("earlier");
        QTest::addColumn<int>("queueLength");
        QTest::addColumn<qint64>("limit");
        QTest::newRow("the queue's file fails") << 1 << 300 << qint64(4000);
        QTest::newRow("the index fails") << 40 << 1 << qint64(4000);
    }
    void fullDiskKeepsTheIndex()
    {
        QFETCH(int, earlier);
        QFETCH(int, queueLength);
        QFETCH(qint64, limit);
        const QString folder = freshFolder();
        {
            QueueHistory history;
            history.setDirectory(folder);
            for (int i = 0; i < earlier; ++i)
                history.record(tracks({QStringLiteral("e%1").arg(i)}), 0, 0);
        }
        const QString index = QDir(folder).filePath("index.json");
        QFile f(index);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();
        QVERIFY(before.size() < 16384); // under Qt's write buffer, where a failure shows only at flush
        const QStringList filesBefore = filesIn(folder);
        const auto child = lirra::test::runLimitedChild(
            "history-record", limit, {{"LIRRA_QH_FOLDER", folder}, {"LIRRA_QH_TRACKS", QString::number(queueLength)}});
        QVERIFY(child.finished);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        for (const QString &name : filesIn(folder))
            QVERIFY2(filesBefore.contains(name) || name.endsWith(".json"), qPrintable(name)); // no temporary files
        QueueHistory again;
        again.setDirectory(folder);
        QCOMPARE(again.count(), earlier);
    }

    // An index that is not ours reads as an empty history, and the next record writes anew.
    void unreadableIndex()
    {
        const QString folder = freshFolder();
        QVERIFY(QDir().mkpath(folder));
        QFile index(QDir(folder).filePath("index.json"));
        QVERIFY(index.open(QIODevice::WriteOnly));
        index.write(R"([{"id":"not-a-uuid","date":1,"track":{},"index":0}])");
        index.close();
        QueueHistory history;
        history.setDirectory(folder);
        QCOMPARE(history.count(), 0);
        history.record(tracks({"a"}), 0, 0);
        history.waitForFileWork();
        QCOMPARE(readArray(QDir(folder).filePath("index.json")).size(), 1);
    }

    // The engine hands a replaced queue to the history.
    void engineArchivesReplacedQueue()
    {
        Desktop d;
        QVERIFY(d.start(30.0, 60000, 3));
        auto history = std::make_shared<QueueHistory>();
        d.engine->setQueueHistory(history);
        history->setDirectory(freshFolder());
        d.engine->play(d.album, 1, false);
        QVERIFY(d.waitPlaying());
        d.engine->play({d.album[0]}, 0, false);
        QCOMPARE(history->count(), 1);
        const QueueHistory::Entry e = history->entries().first();
        QCOMPARE(e.index, 1);
        QCOMPARE(e.trackCount, 3);
        QCOMPARE(e.track.raw.Id, d.album[1].raw.Id);
        QVERIFY(e.positionSeconds > 0);
        QCOMPARE(e.contentsDigest, QueueHistory::contentsDigest(d.album));
        history->waitForFileWork();
        const auto stored = lirra::test::await(history->tracks(e.id));
        QVERIFY(stored);
        QCOMPARE(*stored, d.album);
        d.engine->stop();
    }

    // Restore through the engine: the archived queue comes back at its entry and position and
    // leaves the history; an entry whose file is gone or spoilt is dropped; one whose file
    // exists but cannot be read (an I/O failure) is kept for a later try.
    void restore_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("restored");
        QTest::addColumn<bool>("kept");
        QTest::newRow("intact") << "" << true << false;
        QTest::newRow("file missing") << "delete" << false << false;
        QTest::newRow("file undecodable") << "garble" << false << false;
        QTest::newRow("file unreadable") << "unreadable" << false << true;
    }
    void restore()
    {
        QFETCH(QString, damage);
        QFETCH(bool, restored);
        QFETCH(bool, kept);
        Desktop d;
        QVERIFY(d.start(30.0, 60000, 3));
        auto history = std::make_shared<QueueHistory>();
        d.engine->setQueueHistory(history);
        // Binding the engine points the history at the account's folder.
        d.engine->configure(*d.client, nullptr, QStringLiteral("lib"));
        QCOMPARE(history->directory(), QueueHistory::directoryURL(d.server.url(), d.userId));
        const QString folder = freshFolder();
        history->setDirectory(folder);

        history->record(d.album, 2, 7.5);
        history->record(tracks({"other"}), 0, 0);
        history->waitForFileWork();
        const QueueHistory::Entry entry = history->entries().at(1);
        const QString file = QDir(folder).filePath(QueueHistory::trackFileName(entry.id));
        if (damage == "delete") {
            QVERIFY(QFile::remove(file));
        } else if (damage == "garble") {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("[{\"raw\":");
        } else if (damage == "unreadable") {
            // Works for root as well: a folder where the file should be cannot be read as one.
            QVERIFY(QFile::remove(file));
            QVERIFY(QDir().mkpath(file));
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot be read"));
        }
        if (!restored)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("could not be read"));

        QSignalSpy told(d.engine.get(), &PlaybackEngine::queueHistoryRestoreFailed);
        lirra::test::await(d.engine->restoreFromHistory(entry.id, entry.index, entry.positionSeconds), 10000);
        spin(20);
        QCOMPARE(told.count(), kept ? 1 : 0);
        const bool listed = std::any_of(history->entries().cbegin(), history->entries().cend(),
                                        [&](const QueueHistory::Entry &e) { return e.id == entry.id; });
        QCOMPARE(listed, kept);
        QCOMPARE(history->count(), kept ? 2 : 1);
        if (restored) {
            QVERIFY(d.engine->playlist());
            QCOMPARE(d.engine->playlist()->trackIds(), (QStringList{d.album[0].raw.Id, d.album[1].raw.Id, d.album[2].raw.Id}));
            QCOMPARE(d.engine->playlist()->index(), 2);
            QVERIFY(waitUntil([&] { return d.engine->isPlaying() && d.position() >= 7.4; }));
            history->waitForFileWork();
            QVERIFY(!QFileInfo::exists(file));
        }
        if (kept) {
            // A later removal (the user's) still works.
            history->remove(entry.id);
            QCOMPARE(history->count(), 1);
        }
        d.engine->stop();
    }
};

LIRRA_TEST_CLASS(QueueHistoryTest)
#include "QueueHistoryTest.moc"
