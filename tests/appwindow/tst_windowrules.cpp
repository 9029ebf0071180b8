// The window rules without a window: what closing and reopening do, the tray menu built from
// queue states, where the mini panel goes on the screens there are, the shortcut table, and the
// donation QR code decoded back with zbarimg.

#include "common/TestMain.h"
#include "common/TestSupport.h"

#include "app/DonatePageViewModel.h"
#include "app/MiniPlayerPanelController.h"
#include "app/QrCode.h"
#include "app/TrayMenuModel.h"
#include "app/WindowPolicy.h"
#include "nowplaying/PlayerShortcuts.h"
#include "playback/Playlist.h"

#include <QKeySequence>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace lirra;
using Entry = TrayMenuModel::Entry;
using Kind = Entry::Kind;

namespace {

TrackMetadata track(const QString &id, std::optional<QString> name, QStringList artists, std::optional<QString> album)
{
    TrackMetadata t;
    t.raw.Id = id;
    t.raw.Name = name;
    if (!artists.isEmpty()) {
        QList<NameGuidPair> items;
        for (const QString &a : artists)
            items.append({QStringLiteral("artist-") + a, a});
        t.raw.ArtistItems = items;
    }
    t.raw.Album = album;
    return t;
}

QList<Entry> transportTail(bool playing)
{
    return {{Kind::separator, {}, {}},
            {Kind::action, playing ? QStringLiteral("Pause") : QStringLiteral("Play"), QStringLiteral("playPause")},
            {Kind::action, QStringLiteral("Next Track"), QStringLiteral("next")},
            {Kind::action, QStringLiteral("Previous Track"), QStringLiteral("previous")},
            {Kind::separator, {}, {}},
            {Kind::action, QStringLiteral("Mini Player"), QStringLiteral("miniPlayer")},
            {Kind::separator, {}, {}},
            {Kind::action, QStringLiteral("Quit Lirra"), QStringLiteral("quit")}};
}

QString describe(const QList<Entry> &entries)
{
    QStringList out;
    for (const Entry &e : entries)
        out.append(e.kind == Kind::separator ? QStringLiteral("---") : e.title + QLatin1Char('|') + e.action);
    return out.join(QStringLiteral("\n"));
}

} // namespace

Q_DECLARE_METATYPE(std::optional<QPoint>)

class WindowRulesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void closeAndReopen_data()
    {
        QTest::addColumn<bool>("panelVisible");
        QTest::addColumn<bool>("tray");
        QTest::addColumn<WindowPolicy::CloseAction>("close");
        QTest::addColumn<WindowPolicy::ReopenAction>("reopen");
        using C = WindowPolicy::CloseAction;
        using R = WindowPolicy::ReopenAction;
        QTest::newRow("tray, no panel") << false << true << C::hideMainWindow << R::returnToMainWindow;
        QTest::newRow("no tray, no panel: minimised, never lost") << false << false << C::minimizeMainWindow << R::returnToMainWindow;
        QTest::newRow("panel, tray") << true << true << C::hideMainWindow << R::raisePanel;
        QTest::newRow("panel, no tray: the panel leads back") << true << false << C::hideMainWindow << R::raisePanel;
    }
    void closeAndReopen()
    {
        QFETCH(bool, panelVisible);
        QFETCH(bool, tray);
        QFETCH(WindowPolicy::CloseAction, close);
        QFETCH(WindowPolicy::ReopenAction, reopen);
        QCOMPARE(WindowPolicy::closeAction(panelVisible, tray), close);
        QCOMPARE(WindowPolicy::reopenAction(panelVisible), reopen);
    }

    void trayMenu_data()
    {
        QTest::addColumn<QList<TrackMetadata>>("tracks");
        QTest::addColumn<qint64>("index"); // -2: no queue
        QTest::addColumn<bool>("playing");
        QTest::addColumn<QStringList>("trackLines");

        const QList<TrackMetadata> one{track(QStringLiteral("a"), QStringLiteral("Blue"), {QStringLiteral("Ada"), QStringLiteral("Bo")},
                                             QStringLiteral("Sines"))};
        QTest::newRow("no queue") << QList<TrackMetadata>{} << qint64(-2) << false << QStringList{};
        QTest::newRow("playing: the first artist and the album")
            << one << qint64(0) << true << QStringList{QStringLiteral("  Blue"), QStringLiteral("  Ada \u2013 Sines")};
        QTest::newRow("paused on the second entry")
            << (one + QList<TrackMetadata>{track(QStringLiteral("b"), QStringLiteral("Red"), {QStringLiteral("Cy")}, QStringLiteral("Hues"))})
            << qint64(1) << false << QStringList{QStringLiteral("  Red"), QStringLiteral("  Cy \u2013 Hues")};
        QTest::newRow("no name, no artist, no album")
            << QList<TrackMetadata>{track(QStringLiteral("u"), std::nullopt, {}, std::nullopt)} << qint64(0) << false
            << QStringList{QStringLiteral("  Unknown"), QStringLiteral("  Unknown \u2013 Unknown")};
        QTest::newRow("ampersands doubled")
            << QList<TrackMetadata>{track(QStringLiteral("r"), QStringLiteral("Rock & Roll"), {QStringLiteral("Simon & Garfunkel")},
                                          QStringLiteral("A&B"))}
            << qint64(0) << false << QStringList{QStringLiteral("  Rock && Roll"), QStringLiteral("  Simon && Garfunkel \u2013 A&&B")};
        QTest::newRow("index past the end: only Now Playing") << one << qint64(1) << false << QStringList{};
        QTest::newRow("negative index: only Now Playing") << one << qint64(-1) << true << QStringList{};
    }
    void trayMenu()
    {
        QFETCH(QList<TrackMetadata>, tracks);
        QFETCH(qint64, index);
        QFETCH(bool, playing);
        QFETCH(QStringList, trackLines);

        std::optional<Playlist> queue;
        if (index != -2) {
            queue.emplace(tracks, 0);
            queue->setIndex(index);
        }
        QList<Entry> expected{{Kind::text, QStringLiteral("Now Playing"), {}}};
        for (const QString &line : trackLines)
            expected.append({Kind::text, line, {}});
        expected += transportTail(playing);
        const QList<Entry> got = TrayMenuModel::build(queue ? &*queue : nullptr, playing);
        QVERIFY2(got == expected, qPrintable(describe(got)));
    }

    void panelPlacement_data()
    {
        QTest::addColumn<std::optional<QPoint>>("saved");
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<QPoint>("expected");

        const QRect primary(0, 0, 1920, 1050);
        const QRect right(1920, 0, 1280, 1000);
        QTest::newRow("nothing saved: centred on the primary") << std::optional<QPoint>() << QList<QRect>{primary, right}
                                                              << QPoint(780, 450);
        QTest::newRow("saved on screen: kept") << std::optional<QPoint>(QPoint(100, 200)) << QList<QRect>{primary} << QPoint(100, 200);
        QTest::newRow("saved on the second screen: kept") << std::optional<QPoint>(QPoint(2500, 600)) << QList<QRect>{primary, right}
                                                         << QPoint(2500, 600);
        QTest::newRow("second screen gone: pulled onto the nearest")
            << std::optional<QPoint>(QPoint(2500, 600)) << QList<QRect>{primary} << QPoint(1560, 600);
        QTest::newRow("hanging over the bottom edge: clamped")
            << std::optional<QPoint>(QPoint(300, 1000)) << QList<QRect>{primary} << QPoint(300, 900);
        QTest::newRow("above and left of everything") << std::optional<QPoint>(QPoint(-5000, -40)) << QList<QRect>{primary, right}
                                                      << QPoint(0, 0);
        QTest::newRow("across two screens: onto the one it covers most")
            << std::optional<QPoint>(QPoint(1700, 100)) << QList<QRect>{primary, right} << QPoint(1560, 100);
        QTest::newRow("across two screens, mostly on the second")
            << std::optional<QPoint>(QPoint(1800, 100)) << QList<QRect>{primary, right} << QPoint(1920, 100);
        QTest::newRow("screen too small: centred on it")
            << std::optional<QPoint>(QPoint(10, 10)) << QList<QRect>{QRect(0, 0, 320, 480)} << QPoint(-20, 165);
        QTest::newRow("offset screen origin")
            << std::optional<QPoint>(QPoint(0, 0)) << QList<QRect>{QRect(100, 30, 800, 600)} << QPoint(100, 30);
    }
    void panelPlacement()
    {
        QFETCH(std::optional<QPoint>, saved);
        QFETCH(QList<QRect>, screens);
        QFETCH(QPoint, expected);
        const QRect got = MiniPlayerPanelController::placement(saved, MiniPlayerPanelController::panelSize, screens);
        QCOMPARE(got.size(), QSize(360, 150));
        QCOMPARE(got.topLeft(), expected);
    }

    void storedPosition_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QPoint>>("expected");
        QTest::newRow("frame") << QStringLiteral("40 -20 360 150") << std::optional<QPoint>(QPoint(40, -20));
        QTest::newRow("empty") << QString() << std::optional<QPoint>();
        QTest::newRow("too few") << QStringLiteral("40 20") << std::optional<QPoint>();
        QTest::newRow("not numbers") << QStringLiteral("a b 360 150") << std::optional<QPoint>();
    }
    void storedPosition()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<QPoint>, expected);
        QCOMPARE(MiniPlayerPanelController::parsePosition(text), expected);
    }

    // The help lists exactly the table's help rows in the help's order; every sequence of the
    // table is a real key sequence and none is bound twice.
    void shortcutTable()
    {
        const QList<PlayerShortcuts::HelpSection> sections = PlayerShortcuts::helpSections();
        QStringList got;
        for (const auto &section : sections)
            for (const auto &row : section.rows)
                got.append(section.title + QLatin1Char('/') + row.description + QLatin1Char('/') + row.keys);
        QCOMPARE(got, (QStringList{
                          QStringLiteral("Playback/Play / Pause/Space"),
                          QStringLiteral("Playback/Previous Track/Ctrl+\u2190"),
                          QStringLiteral("Playback/Next Track/Ctrl+\u2192"),
                          QStringLiteral("Playback/Seek Back 10s/Ctrl+Alt+\u2190"),
                          QStringLiteral("Playback/Seek Forward 10s/Ctrl+Alt+\u2192"),
                          QStringLiteral("Volume/Volume Up/Ctrl+\u2191"),
                          QStringLiteral("Volume/Volume Down/Ctrl+\u2193"),
                          QStringLiteral("Volume/Mute / Unmute/Ctrl+Alt+M"),
                          QStringLiteral("Navigation/Search/Ctrl+K"),
                      }));
        QSet<QKeySequence> seen;
        for (const PlayerShortcuts::Shortcut &s : PlayerShortcuts::table()) {
            const QKeySequence sequence(QString::fromLatin1(s.sequence));
            QVERIFY2(!sequence.isEmpty() && sequence.count() == 1, s.sequence);
            QVERIFY2(!seen.contains(sequence), s.sequence);
            seen.insert(sequence);
            // The keys the help shows name the same keys as the binding.
            QString shown = QString::fromUtf8(s.keys);
            shown.replace(QStringLiteral("\u2190"), QStringLiteral("Left")).replace(QStringLiteral("\u2192"), QStringLiteral("Right"));
            shown.replace(QStringLiteral("\u2191"), QStringLiteral("Up")).replace(QStringLiteral("\u2193"), QStringLiteral("Down"));
            QCOMPARE(QKeySequence(shown), sequence);
        }
        QCOMPARE(PlayerShortcuts::sequence(QStringLiteral("keyboardShortcuts")), QStringLiteral("Ctrl+/"));
        QCOMPARE(PlayerShortcuts::sequence(QStringLiteral("miniPlayer")), QStringLiteral("Ctrl+Alt+2"));
        QCOMPARE(PlayerShortcuts::sequence(QStringLiteral("nothing")), QString());
    }

    void qrDecodesToThePayload_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::newRow("the donation payload, letter case kept") << DonatePageViewModel::qrPayload().toUtf8();
        QTest::newRow("lower case") << QByteArray("ethereum:0xab5801a7d398351b8be11c439e05c5b3259aec9b");
        QTest::newRow("UTF-8 bytes") << QStringLiteral("Spende f\u00fcr Lirra \u266b").toUtf8();
    }
    void qrDecodesToThePayload()
    {
        QFETCH(QByteArray, payload);
        const auto code = QrCode::encode(payload);
        QVERIFY(code);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("qr.png"));
        QVERIFY(code->image(6, 4).save(file));
        QCOMPARE(zbarDecode(file), payload);
    }

    void qrRefusesWhatItCannotEncode()
    {
        QVERIFY(!QrCode::encode(QByteArray()));
        QVERIFY(!QrCode::encode(QByteArray(4000, 'x')));
    }

    void donationAddressIsAsConfigured()
    {
        const QString address = DonatePageViewModel::walletAddress();
        QCOMPARE(address.size(), 42);
        QVERIFY(address.startsWith(QStringLiteral("0x")));
        QCOMPARE(DonatePageViewModel::qrPayload(), QStringLiteral("ethereum:") + address);
        QCOMPARE(DonatePageViewModel::qrPayload().size(), 51);
    }

public:
    // The bytes zbarimg reads from a picture ("" when it finds no code).
    static QByteArray zbarDecode(const QString &file)
    {
        QProcess zbar;
        zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sbinary"), file});
        if (!zbar.waitForFinished(15000))
            return QByteArray();
        QByteArray out = zbar.readAllStandardOutput();
        // zbarimg ends each symbol's data with a line break of its own.
        if (out.endsWith('\n'))
            out.chop(1);
        return out;
    }
};

LIRRA_TEST_CLASS(WindowRulesTest)
#include "tst_windowrules.moc"
