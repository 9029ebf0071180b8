#pragma once

// Lyrics translation through the local apertium engine: the installed language pairs are asked
// of the engine once, the lyrics' language is told by which pair leaves the fewest unknown words
// in a sample, and the lines go through the chosen pair on standard input (one line each, the
// program run with an argument list, never a shell). Every failure comes back as a text for the
// user, never as empty lines.

#include <QHash>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>

namespace lirra::platform::translation {

struct TranslationResult {
    // One translated line for every line given (an empty line for an empty one); empty on failure
    // or when the lyrics are already in the target language.
    QStringList lines;
    // The language the lyrics were read as ("en", "es", ...); empty when none fits.
    QString sourceLanguage;
    bool alreadyInTarget = false;
    // What to tell the user when there are no translated lines; empty on success.
    QString message;
    bool ok() const { return message.isEmpty() && !lines.isEmpty(); }
};

class ApertiumTranslator
{
public:
    struct Options {
        QString program = QStringLiteral("apertium");
        int timeoutMs = 60000;
    };

    ApertiumTranslator();
    explicit ApertiumTranslator(Options options);

    // The translator of the running program (the installed pairs are looked up once).
    static ApertiumTranslator &shared();

    // Lyrics languages by the settings' texts ("en", "pt-PT", "zh-Hans"); the English name of
    // one for messages ("Portuguese").
    static QString languageName(const QString &code);

    // The engine's installed pairs ("eng-spa", "es-pt", ...); empty when it cannot be run.
    QCoro::Task<QStringList> installedModes();
    // The pairs that translate into `target`, as (source language, mode).
    QCoro::Task<QList<QPair<QString, QString>>> modesInto(QString target);

    // Translates `lines` into `target` (a settings text such as "es" or "pt-PT").
    QCoro::Task<TranslationResult> translate(QStringList lines, QString target);

    // Runs one pair over the lines; the raw engine output split into lines, or nothing with
    // `error` set.
    QCoro::Task<std::optional<QStringList>> run(QString mode, QStringList lines, QString *error = nullptr);

    // The translated text as a reader should see it: the engine's marks of unknown (*),
    // ungenerated (#) and untranslated (@) words taken off, spaces tidied.
    static QString cleaned(const QString &line);
    // The share of words the engine marked as unknown.
    static double unknownShare(const QStringList &output);

private:
    Options m_options;
    std::optional<QStringList> m_modes;
};

} // namespace lirra::platform::translation
