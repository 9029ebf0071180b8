// Whole-file replacement against a real write failure: a child whose files cannot grow past a
// limit stands for a full disk.

#include "api/AtomicFile.h"
#include "common/LimitedChild.h"
#include "common/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

using namespace lirra;
using namespace lirra::test;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces LIRRA_AF_PATH with LIRRA_AF_SIZE bytes and prints "written" or "failed: <reason>".
LIRRA_CHILD_ACTION("atomic-write", [] {
    const QString path = qEnvironmentVariable("LIRRA_AF_PATH");
    const QByteArray bytes(qEnvironmentVariable("LIRRA_AF_SIZE").toLongLong(), 'n');
    limitFileSizes();
    QString why;
    if (writeFileAtomically(path, bytes, &why))
        std::printf("written\n");
    else
        std::printf("failed: %s\n", qPrintable(why));
    return 0;
})

} // namespace

class AtomicFileTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fullDiskKeepsTheOldFile_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<bool>("fits");
        // Under Qt's 16 KB write buffer a buffered write fails only at flush.
        QTest::newRow("small file, fails at the first write") << qint64(600) << qint64(100) << false;
        QTest::newRow("large file, fails part-way") << qint64(200000) << qint64(70000) << false;
        QTest::newRow("fits under the limit") << qint64(90) << qint64(100) << true;
    }
    void fullDiskKeepsTheOldFile()
    {
        QFETCH(qint64, size);
        QFETCH(qint64, limit);
        QFETCH(bool, fits);
        QTemporaryDir dir;
        const QString path = dir.filePath("metadata.json");
        const QByteArray old(40, 'o');
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        const ChildOutcome child = runLimitedChild("atomic-write", limit,
                                                   {{"LIRRA_AF_PATH", path}, {"LIRRA_AF_SIZE", QString::number(size)}});
        QVERIFY(child.finished);
        QCOMPARE(child.exitCode, 0);
        if (fits) {
            QCOMPARE(child.output.trimmed(), QByteArray("written"));
            QCOMPARE(readAll(path), QByteArray(size, 'n'));
        } else {
            QCOMPARE(child.output.trimmed(), QByteArray("failed: File too large"));
            QCOMPARE(readAll(path), old);
        }
        // No temporary file is left beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"metadata.json"});
    }

    void unwritableFolderSaysWhy()
    {
        QTemporaryDir dir;
        QString why;
        QVERIFY(!writeFileAtomically(dir.filePath("missing/metadata.json"), "x", &why));
        QVERIFY2(!why.isEmpty() && !why.contains("Unknown error"), qPrintable(why));
    }
};

LIRRA_TEST_CLASS(AtomicFileTest)
#include "tst_atomic_file.moc"
