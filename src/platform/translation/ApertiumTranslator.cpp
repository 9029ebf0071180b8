#include "ApertiumTranslator.h"

#include <QCoreApplication>
#include <QLocale>
#include <QLoggingCategory>
#include <QProcess>
#include <QRegularExpression>

#include <QCoroProcess>

#include <memory>
#include <vector>

Q_LOGGING_CATEGORY(lcTranslator, "lirra.platform.translation.ApertiumTranslator")

namespace lirra::platform::translation {

namespace {

QString text(const char *source)
{
    return QCoreApplication::translate("LyricsTranslation", source);
}

// The engine's names of each settings language (three-letter and two-letter pair names).
const QHash<QString, QStringList> &engineNames()
{
    static const QHash<QString, QStringList> names{
        {QStringLiteral("de"), {QStringLiteral("deu"), QStringLiteral("de")}},
        {QStringLiteral("el"), {QStringLiteral("ell"), QStringLiteral("el")}},
        {QStringLiteral("en"), {QStringLiteral("eng"), QStringLiteral("en")}},
        {QStringLiteral("es"), {QStringLiteral("spa"), QStringLiteral("es")}},
        {QStringLiteral("fr"), {QStringLiteral("fra"), QStringLiteral("fr")}},
        {QStringLiteral("hi"), {QStringLiteral("hin"), QStringLiteral("hi")}},
        {QStringLiteral("it"), {QStringLiteral("ita"), QStringLiteral("it")}},
        {QStringLiteral("ja"), {QStringLiteral("jpn"), QStringLiteral("ja")}},
        {QStringLiteral("ko"), {QStringLiteral("kor"), QStringLiteral("ko")}},
        {QStringLiteral("pt-PT"), {QStringLiteral("por"), QStringLiteral("pt")}},
        {QStringLiteral("ru"), {QStringLiteral("rus"), QStringLiteral("ru")}},
        {QStringLiteral("th"), {QStringLiteral("tha"), QStringLiteral("th")}},
        {QStringLiteral("zh-Hans"), {QStringLiteral("zho"), QStringLiteral("zh"), QStringLiteral("cmn")}},
        {QStringLiteral("zh-Hant"), {QStringLiteral("zho_Hant"), QStringLiteral("zh_Hant")}},
        {QStringLiteral("zh-HK"), {QStringLiteral("yue"), QStringLiteral("zh_HK")}},
    };
    return names;
}

// The settings language of an engine language name, or empty.
QString settingsLanguageOf(const QString &engineName)
{
    for (auto it = engineNames().cbegin(); it != engineNames().cend(); ++it) {
        if (it.value().contains(engineName))
            return it.key();
    }
    return QString();
}

// A pair of plain languages: "eng-spa", "es-pt"; not a variant ("es-pt_BR") nor a domain mode
// ("eco-es-fr").
std::optional<QPair<QString, QString>> pairOf(const QString &mode)
{
    const QStringList parts = mode.split(QLatin1Char('-'));
    if (parts.size() != 2 || parts.at(0).isEmpty() || parts.at(1).isEmpty())
        return std::nullopt;
    const QString source = settingsLanguageOf(parts.at(0));
    const QString target = settingsLanguageOf(parts.at(1));
    if (source.isEmpty() || target.isEmpty())
        return std::nullopt;
    return QPair<QString, QString>(source, target);
}

constexpr int kSampleLines = 16;
// Above this share of unknown words no installed pair reads the lyrics' language.
constexpr double kMostUnknown = 0.4;

struct Running {
    std::unique_ptr<QProcess> process;
    int lineCount = 0;
};

Running startEngine(const QString &program, const QString &mode, const QStringList &lines)
{
    Running r;
    r.process = std::make_unique<QProcess>();
    r.lineCount = int(lines.size());
    r.process->setProgram(program);
    r.process->setArguments({mode});
    r.process->start(QIODevice::ReadWrite);
    r.process->write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    r.process->closeWriteChannel();
    return r;
}

// Waits for one engine run; its output lines, or nothing with `error` set.
QCoro::Task<std::optional<QStringList>> finish(Running r, int timeoutMs, QString *error)
{
    QProcess &p = *r.process;
    auto fail = [&](const QString &why) -> std::optional<QStringList> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (p.state() == QProcess::NotRunning && p.error() == QProcess::FailedToStart) {
        qCWarning(lcTranslator, "%s cannot be started: %s", qPrintable(p.program()), qPrintable(p.errorString()));
        co_return fail(text("Translation is not available: the translation engine (apertium) is not installed."));
    }
    // A run that ended while another was awaited is done already (waiting on it would say no).
    bool done = p.state() == QProcess::NotRunning;
    if (!done)
        done = co_await qCoro(p).waitForFinished(timeoutMs);
    if (!done) {
        p.kill();
        p.waitForFinished(1000);
        co_return fail(text("The translation took too long and was stopped."));
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        const QString why = QString::fromUtf8(p.readAllStandardError()).trimmed().section(QLatin1Char('\n'), 0, 0);
        qCWarning(lcTranslator, "apertium %s failed: %s", qPrintable(p.arguments().value(0)), qPrintable(why));
        co_return fail(text("The translation engine failed: %1").arg(why.isEmpty() ? text("no reason given") : why));
    }
    QString out = QString::fromUtf8(p.readAllStandardOutput());
    if (out.endsWith(QLatin1Char('\n')))
        out.chop(1);
    QStringList lines = out.split(QLatin1Char('\n'));
    if (lines.size() != r.lineCount)
        co_return fail(text("The translation did not keep the lines of the lyrics apart."));
    co_return lines;
}

} // namespace

ApertiumTranslator::ApertiumTranslator() : ApertiumTranslator(Options{}) {}

ApertiumTranslator::ApertiumTranslator(Options options) : m_options(std::move(options)) {}

ApertiumTranslator &ApertiumTranslator::shared()
{
    static ApertiumTranslator translator;
    return translator;
}

QString ApertiumTranslator::languageName(const QString &code)
{
    if (code == QLatin1String("pt-PT"))
        return text("Portuguese");
    if (code == QLatin1String("zh-Hans"))
        return text("Chinese (Simplified)");
    if (code == QLatin1String("zh-Hant"))
        return text("Chinese (Traditional)");
    if (code == QLatin1String("zh-HK"))
        return text("Chinese (Hong Kong)");
    const QLocale locale(code);
    if (locale.language() == QLocale::C)
        return code;
    return QLocale::languageToString(locale.language());
}

QCoro::Task<QStringList> ApertiumTranslator::installedModes()
{
    if (m_modes) {
        // A copy: this coroutine library moves from an lvalue handed to co_return.
        QStringList kept = *m_modes;
        co_return kept;
    }
    QProcess p;
    p.setProgram(m_options.program);
    p.setArguments({QStringLiteral("-l")});
    p.start(QIODevice::ReadOnly);
    QStringList modes;
    if (co_await qCoro(p).waitForFinished(m_options.timeoutMs) && p.exitStatus() == QProcess::NormalExit) {
        for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
            const QString mode = line.trimmed();
            if (!mode.isEmpty())
                modes.append(mode);
        }
    }
    if (p.error() == QProcess::FailedToStart) {
        qCInfo(lcTranslator, "No translation engine: %s cannot be started: %s", qPrintable(m_options.program),
               qPrintable(p.errorString()));
        co_return modes; // not kept: it may be installed later
    }
    m_modes = modes;
    co_return modes;
}

QCoro::Task<QList<QPair<QString, QString>>> ApertiumTranslator::modesInto(QString target)
{
    const QStringList modes = co_await installedModes();
    QList<QPair<QString, QString>> out;
    for (const QString &mode : modes) {
        const auto pair = pairOf(mode);
        if (pair && pair->second == target && pair->first != target)
            out.append({pair->first, mode});
    }
    co_return out;
}

QCoro::Task<std::optional<QStringList>> ApertiumTranslator::run(QString mode, QStringList lines, QString *error)
{
    Running running = startEngine(m_options.program, mode, lines);
    co_return co_await finish(std::move(running), m_options.timeoutMs, error);
}

QString ApertiumTranslator::cleaned(const QString &line)
{
    static const QRegularExpression marks(QStringLiteral("(^|\\s)[*#@~]+(?=\\S)"));
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    QString out = line;
    out.replace(marks, QStringLiteral("\\1"));
    return out.replace(spaces, QStringLiteral(" ")).trimmed();
}

double ApertiumTranslator::unknownShare(const QStringList &output)
{
    int words = 0;
    int unknown = 0;
    for (const QString &line : output) {
        for (const QString &token : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            bool hasLetter = false;
            for (const QChar c : token)
                hasLetter = hasLetter || c.isLetter();
            if (!hasLetter)
                continue;
            ++words;
            if (token.startsWith(QLatin1Char('*')))
                ++unknown;
        }
    }
    return words == 0 ? 1.0 : double(unknown) / words;
}

QCoro::Task<TranslationResult> ApertiumTranslator::translate(QStringList lines, QString target)
{
    TranslationResult result;
    const QString targetName = languageName(target);
    const QStringList modes = co_await installedModes();
    if (modes.isEmpty()) {
        result.message = text("Translation is not available: the translation engine (apertium) is not installed.");
        co_return result;
    }
    const auto into = co_await modesInto(target);
    if (into.isEmpty()) {
        result.message = text("Translation to %1 is not available on this computer.").arg(targetName);
        co_return result;
    }

    // The lines worth translating (empty ones stay empty), and a sample of them.
    QStringList texts;
    QList<int> rows;
    for (int i = 0; i < lines.size(); ++i) {
        const QString t = lines.at(i).simplified();
        if (!t.isEmpty()) {
            texts.append(t);
            rows.append(i);
        }
    }
    if (texts.isEmpty()) {
        result.message = text("There is nothing to translate.");
        co_return result;
    }
    const QStringList sample = texts.mid(0, kSampleLines);

    // Which language the lyrics are in: each pair into the target, and one pair out of the target
    // (the lyrics may be in it already), all run at once over the sample.
    struct Candidate {
        QString source;
        QString mode;
        Running run;
    };
    std::vector<Candidate> candidates;
    for (const auto &[source, mode] : into)
        candidates.push_back({source, mode, startEngine(m_options.program, mode, sample)});
    for (const QString &mode : modes) {
        const auto pair = pairOf(mode);
        if (pair && pair->first == target && pair->second != target) {
            candidates.push_back({target, mode, startEngine(m_options.program, mode, sample)});
            break;
        }
    }
    QString best;
    QString bestMode;
    double bestShare = 2;
    QString lastError;
    for (Candidate &c : candidates) {
        QString error;
        const auto out = co_await finish(std::move(c.run), m_options.timeoutMs, &error);
        if (!out) {
            lastError = error;
            continue;
        }
        const double share = unknownShare(*out);
        qCDebug(lcTranslator, "%s leaves %.2f of the sample unknown", qPrintable(c.mode), share);
        if (share < bestShare) {
            bestShare = share;
            best = c.source;
            bestMode = c.mode;
        }
    }
    if (best.isEmpty()) {
        result.message = lastError;
        co_return result;
    }
    if (bestShare > kMostUnknown) {
        result.message = text("This translation is not available: no installed engine translates the language of "
                              "these lyrics into %1.").arg(targetName);
        co_return result;
    }
    result.sourceLanguage = best;
    if (best == target) {
        result.alreadyInTarget = true;
        result.message = text("The lyrics are already in %1.").arg(targetName);
        co_return result;
    }

    QString error;
    const auto out = co_await run(bestMode, texts, &error);
    if (!out) {
        result.message = error;
        co_return result;
    }
    result.lines = QStringList(lines.size(), QString());
    for (int i = 0; i < rows.size(); ++i)
        result.lines[rows.at(i)] = cleaned(out->at(i));
    co_return result;
}

} // namespace lirra::platform::translation
