#include "common/TestMain.h"

#include "platform/icons/Fonts.h"
#include "platform/icons/SymbolTable.h"

#include <QFile>
#include <QHash>
#include <QRawFont>
#include <QRegularExpression>
#include <QTest>

using lirra::SymbolTable;

namespace {
QString scssPath()
{
    return QStringLiteral("/usr/share/fonts-material-design-icons-iconfont/scss/_variables.scss");
}

// name -> code point, as the font package lists them.
QHash<QString, char32_t> scssCodePoints()
{
    QHash<QString, char32_t> out;
    QFile f(scssPath());
    if (!f.open(QIODevice::ReadOnly))
        return out;
    static const QRegularExpression re(QStringLiteral("\"([a-z0-9_]+)\"\\s*:\\s*([0-9a-f]+)\\s*,"));
    const QString text = QString::fromUtf8(f.readAll());
    for (auto it = re.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out.insert(m.captured(1), static_cast<char32_t>(m.captured(2).toUInt(nullptr, 16)));
    }
    return out;
}
} // namespace

class SymbolTableTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyEntryMatchesTheFontPackage()
    {
        const auto scss = scssCodePoints();
        QVERIFY2(scss.size() > 1000, "the font package's scss/_variables.scss could not be read");
        QRawFont font(lirra::symbolFontPath(), 24);
        QVERIFY(font.isValid());
        QVERIFY(scss.contains(QString::fromLatin1(SymbolTable::fallbackMaterialName)));
        QCOMPARE(scss.value(QString::fromLatin1(SymbolTable::fallbackMaterialName)), SymbolTable::fallbackCodePoint);
        QVERIFY(font.supportsCharacter(SymbolTable::fallbackCodePoint));
        for (const auto &e : SymbolTable::entries()) {
            const QString material = QString::fromLatin1(e.material);
            QVERIFY2(scss.contains(material), e.symbol);
            QVERIFY2(scss.value(material) == e.codePoint, e.symbol);
            QVERIFY2(font.supportsCharacter(e.codePoint), e.symbol);
        }
    }

    // The names the sign-in pages, fields, buttons and utilities draw.
    void knownNames_data()
    {
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("material");
        const QList<QPair<const char *, const char *>> rows = {
            {"person.fill", "person"},         {"server.rack", "dns"},
            {"qrcode", "qr_code"},             {"key.fill", "key"},
            {"xmark", "close"},                {"info.circle", "info_outline"},
            {"eye.fill", "visibility"},        {"eye.slash.fill", "visibility_off"},
            {"music.note", "music_note"},      {"music.note.house", "library_music"},
            {"chevron.left", "chevron_left"},  {"chevron.right", "chevron_right"},
            {"arrow.right", "arrow_forward"},  {"arrow.up", "arrow_upward"},
            {"list.bullet.rectangle", "list_alt"}, {"checkmark", "check"},
            {"ellipsis", "more_horiz"},        {"trash", "delete_outline"},
            {"plus", "add"},                   {"play.fill", "play_arrow"},
        };
        for (const auto &[symbol, material] : rows)
            QTest::newRow(symbol) << QString::fromLatin1(symbol) << QString::fromLatin1(material);
    }
    void knownNames()
    {
        QFETCH(QString, symbol);
        QFETCH(QString, material);
        const auto scss = scssCodePoints();
        const auto entry = SymbolTable::find(symbol);
        QVERIFY(entry.has_value());
        QCOMPARE(QString::fromLatin1(entry->material), material);
        QCOMPARE(SymbolTable::codePointFor(symbol), scss.value(material));
        const char32_t cp = scss.value(material);
        QCOMPARE(SymbolTable::glyphFor(symbol), QString::fromUcs4(&cp, 1));
    }

    void unknownNameGivesFallbackAndOneWarning()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("unknown symbol name \"no.such.symbol\"")));
        QCOMPARE(SymbolTable::codePointFor(u"no.such.symbol"), SymbolTable::fallbackCodePoint);
        // The same name again draws the fallback without logging again.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("no\\.such\\.symbol")));
        const char32_t fb = SymbolTable::fallbackCodePoint;
        QCOMPARE(SymbolTable::glyphFor(u"no.such.symbol"), QString::fromUcs4(&fb, 1));
        QVERIFY(!SymbolTable::find(u"no.such.symbol"));
    }

    void iconFontLoads()
    {
        QCOMPARE(lirra::symbolFontFamily(), QStringLiteral("Material Icons"));
    }
};

LIRRA_TEST_CLASS(SymbolTableTest)
#include "tst_symboltable.moc"
