#include "LyricsViewModel.h"

#include "api/AccountRecords.h"
#include "api/JellyfinClient.h"
#include "api/Json.h"
#include "downloads/JellyfinDownloadManager.h"
#include "model/Lyrics.h"
#include "playback/PlaybackEngine.h"
#include "platform/translation/ApertiumTranslator.h"
#include "platform/worker/Worker.h"
#include "session/PlaybackObserver.h"
#include "session/StoredSettings.h"
#include "session/UserContext.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcLyrics, "lirra.player.LyricsView")

namespace lirra {

using platform::translation::ApertiumTranslator;
using platform::translation::TranslationResult;

namespace {

QString text(const char *source)
{
    return QCoreApplication::translate("LyricsView", source);
}

constexpr double kTicksPerSecond = 10'000'000.0;
constexpr double kSampleInterval = 0.1;

} // namespace

LyricsViewModel::LyricsViewModel(QObject *parent) : QAbstractListModel(parent) {}

LyricsViewModel::~LyricsViewModel() = default;

UserContext *LyricsViewModel::userContextObject() const
{
    return m_userContext;
}

void LyricsViewModel::setUserContextObject(UserContext *context)
{
    setUserContext(qobject_cast<UserContext *>(context));
}

void LyricsViewModel::setUserContext(UserContext *context)
{
    if (context == m_userContext)
        return;
    disconnect(m_queueConnection);
    disconnect(m_autoScrollConnection);
    disconnect(m_languageConnection);
    m_userContext = context;
    delete m_observer;
    m_observer = nullptr;
    if (context) {
        m_queueConnection = connect(&context->engine(), &PlaybackEngine::playlistChanged, this,
                                    &LyricsViewModel::onQueueChanged);
        m_autoScrollConnection = connect(context->settings(), &StoredSettings::lyricsAutoScrollChanged, this, [this] {
            Q_EMIT autoScrollChanged();
            Q_EMIT scrollTargetChanged();
        });
        m_languageConnection = connect(context->settings(), &StoredSettings::lyricsTranslationLanguageChanged, this,
                                       &LyricsViewModel::onTranslationLanguageChanged);
        m_observer = new PlaybackObserver(kSampleInterval, &context->engine(), this);
        connect(m_observer, &PlaybackObserver::currentTimeChanged, this, [this] {
            const double t = m_observer->currentTime();
            if (!std::isnan(t))
                setPosition(t);
        });
    }
    Q_EMIT userContextChanged();
    Q_EMIT autoScrollChanged();
    m_trackId = currentTrackId();
    fetchLyrics();
}

void LyricsViewModel::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    updateSampling();
    Q_EMIT activeChanged();
}

void LyricsViewModel::setTranslator(std::shared_ptr<ApertiumTranslator> translator)
{
    m_translator = std::move(translator);
}

PlaybackEngine *LyricsViewModel::engine() const
{
    return m_userContext ? &m_userContext->engine() : nullptr;
}

void LyricsViewModel::updateSampling()
{
    if (!m_observer)
        return;
    if (m_active && m_state == State::synced)
        m_observer->start();
    else
        m_observer->stop();
}

QString LyricsViewModel::currentTrackId() const
{
    PlaybackEngine *e = engine();
    const Playlist *queue = e ? e->playlist() : nullptr;
    const Playlist::Entry *entry = queue ? queue->current() : nullptr;
    return entry && entry->track ? entry->track->raw.Id : QString();
}

void LyricsViewModel::onQueueChanged()
{
    const QString id = currentTrackId();
    if (id == m_trackId)
        return; // the same track (a reorder, a repeat): its lyrics stay
    m_trackId = id;
    m_position = 0;
    fetchLyrics();
}

QString LyricsViewModel::stateName() const
{
    switch (m_state) {
    case State::loading: return QStringLiteral("loading");
    case State::synced: return QStringLiteral("synced");
    case State::plain: return QStringLiteral("plain");
    case State::none: break;
    }
    return QStringLiteral("none");
}

QString LyricsViewModel::emptyTitle() const
{
    if (m_state == State::loading)
        return text("Loading Lyrics\u2026");
    if (m_state != State::none)
        return QString();
    if (m_trackId.isEmpty())
        return text("Nothing Playing");
    return text("Lyrics Not Available");
}

QString LyricsViewModel::emptyDetail() const
{
    if (m_state != State::none || m_trackId.isEmpty())
        return QString();
    const bool online = m_userContext && !m_userContext->client().accessToken().isEmpty();
    if (m_userContext && !m_userContext->settings()->lyricsSourceServer())
        return text("Lyrics from the Jellyfin server are turned off in the lyrics settings.");
    if (!online)
        return text("You are offline and this track has no downloaded lyrics.");
    if (m_unreadable)
        return text("The lyrics of this track could not be read.");
    return text("The server has no lyrics for this track.");
}

bool LyricsViewModel::autoScroll() const
{
    return m_userContext ? m_userContext->settings()->lyricsAutoScroll() : true;
}

void LyricsViewModel::setAutoScroll(bool on)
{
    if (!m_userContext || on == autoScroll())
        return;
    m_userContext->settings()->setLyricsAutoScroll(on); // the settings' signal tells the views
}

void LyricsViewModel::toggleAutoScroll()
{
    setAutoScroll(!autoScroll());
}

int LyricsViewModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_texts.size());
}

QVariant LyricsViewModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_texts.size())
        return {};
    const int row = index.row();
    switch (role) {
    case TextRole:
        return m_texts.at(row);
    case TranslationRole:
        return m_translations.value(row);
    case StartRole:
        return m_starts.value(row, -1);
    case TimedRole:
        return m_state == State::synced;
    default:
        return {};
    }
}

QHash<int, QByteArray> LyricsViewModel::roleNames() const
{
    return {{TextRole, "text"}, {TranslationRole, "translation"}, {StartRole, "start"}, {TimedRole, "timed"}};
}

int LyricsViewModel::lineIndexAt(const QList<double> &starts, double seconds)
{
    const auto after = std::upper_bound(starts.cbegin(), starts.cend(), seconds);
    return int(after - starts.cbegin()) - 1;
}

QList<double> LyricsViewModel::startsOf(const QList<LyricLine> &lines)
{
    QList<double> starts;
    starts.reserve(lines.size());
    double last = 0;
    for (const LyricLine &line : lines) {
        if (line.Start)
            last = std::max(last, double(*line.Start) / kTicksPerSecond);
        starts.append(last);
    }
    return starts;
}

void LyricsViewModel::setPosition(double seconds)
{
    m_position = seconds;
    if (m_state == State::synced)
        setCurrentIndex(lineIndexAt(m_starts, seconds));
}

void LyricsViewModel::setCurrentIndex(int index)
{
    if (index == m_currentIndex)
        return;
    m_currentIndex = index;
    Q_EMIT currentIndexChanged();
    if (autoScroll())
        Q_EMIT scrollTargetChanged();
}

void LyricsViewModel::seekToLine(int row)
{
    if (m_state != State::synced || row < 0 || row >= m_starts.size() || !engine())
        return;
    engine()->seek(m_starts.at(row));
    setPosition(m_starts.at(row));
}

void LyricsViewModel::fetchLyrics()
{
    const quint64 generation = ++m_generation;
    beginResetModel();
    m_texts.clear();
    m_starts.clear();
    m_translations.clear();
    m_translating = false;
    m_translationMessage.clear();
    m_currentIndex = -1;
    m_unreadable = false;
    m_state = m_trackId.isEmpty() || !m_userContext ? State::none : State::loading;
    endResetModel();
    updateSampling();
    Q_EMIT lyricsChanged();
    Q_EMIT currentIndexChanged();
    Q_EMIT scrollTargetChanged();
    Q_EMIT translationChanged();
    if (m_state == State::loading)
        load(m_trackId, generation);
    else
        Q_EMIT settled();
}

QCoro::Task<void> LyricsViewModel::load(QString trackId, quint64 generation)
{
    QPointer<LyricsViewModel> self(this);
    QPointer<UserContext> context = m_userContext;
    std::optional<QList<LyricLine>> lines;
    bool unreadable = false;
    const bool online = !context->client().accessToken().isEmpty();
    if (online && context->settings()->lyricsSourceServer()) {
        const JellyfinClient client = context->client();
        try {
            const LyricDto answer = co_await client.getLyrics(trackId);
            lines = answer.Lyrics;
        } catch (const json::JsonError &e) {
            // A 2xx answer that is no lyrics document: not the same as the server having none.
            unreadable = true;
            qCInfo(lcLyrics, "Lyrics of %s could not be read: %s", qPrintable(trackId), e.what());
        } catch (const std::exception &e) {
            qCInfo(lcLyrics, "No lyrics from the server for %s: %s", qPrintable(trackId), e.what());
        }
        if (!self || !context || generation != self->m_generation)
            co_return;
    }
    if (!lines) {
        // The lyric file of a downloaded track, read off the main thread.
        if (const std::shared_ptr<JellyfinDownloadManager> store = context->downloader()) {
            const LyricsStore files = store->lyricsStore();
            auto read = [files, trackId] { return files.load(trackId); };
            lines = co_await onWorker(std::move(read));
            if (!self || generation != self->m_generation)
                co_return;
        }
    }
    if (generation == m_generation)
        m_unreadable = unreadable && !lines;
    apply(std::move(lines), generation);
}

void LyricsViewModel::showLines(const QList<LyricLine> &lines)
{
    apply(lines, m_generation);
}

void LyricsViewModel::apply(std::optional<QList<LyricLine>> lines, quint64 generation)
{
    if (generation != m_generation)
        return;
    beginResetModel();
    m_texts.clear();
    m_starts.clear();
    m_translations.clear();
    m_translationMessage.clear();
    m_currentIndex = -1;
    if (!lines || lines->isEmpty()) {
        m_state = State::none;
    } else {
        const Lyrics lyrics = Lyrics::fromLines(*lines);
        if (lyrics.isSynced()) {
            m_state = State::synced;
            m_texts.reserve(lines->size());
            for (const LyricLine &line : lyrics.syncedLines())
                m_texts.append(line.Text);
            m_starts = startsOf(lyrics.syncedLines());
        } else {
            m_state = State::plain;
            m_texts = lyrics.plainLines();
        }
    }
    endResetModel();
    if (m_state == State::synced)
        m_currentIndex = lineIndexAt(m_starts, m_position);
    updateSampling();
    Q_EMIT lyricsChanged();
    Q_EMIT currentIndexChanged();
    Q_EMIT scrollTargetChanged();
    if (m_state != State::none && m_userContext
        && m_userContext->settings()->lyricsTranslationLanguage() != NullableLanguage::none) {
        translate(generation);
        return;
    }
    Q_EMIT translationChanged();
    Q_EMIT settled();
}

void LyricsViewModel::onTranslationLanguageChanged()
{
    if (m_state != State::synced && m_state != State::plain)
        return;
    if (!m_translations.isEmpty()) {
        m_translations.clear();
        Q_EMIT dataChanged(index(0), index(int(m_texts.size()) - 1), {TranslationRole});
    }
    m_translationMessage.clear();
    if (m_userContext->settings()->lyricsTranslationLanguage() == NullableLanguage::none) {
        m_translating = false;
        Q_EMIT translationChanged();
        return;
    }
    translate(++m_generation);
}

QCoro::Task<void> LyricsViewModel::translate(quint64 generation)
{
    QPointer<LyricsViewModel> self(this);
    const QString target = m_userContext->settings()->lyricsTranslationLanguageName();
    std::shared_ptr<ApertiumTranslator> translator = m_translator;
    ApertiumTranslator &translatorRef = translator ? *translator : ApertiumTranslator::shared();
    m_translating = true;
    Q_EMIT translationChanged();
    const TranslationResult result = co_await translatorRef.translate(m_texts, target);
    if (!self || generation != self->m_generation)
        co_return;
    m_translating = false;
    if (result.ok()) {
        m_translations = result.lines;
        Q_EMIT dataChanged(index(0), index(int(m_texts.size()) - 1), {TranslationRole});
    } else {
        m_translationMessage = result.message.isEmpty() ? text("This translation is not available.") : result.message;
    }
    Q_EMIT translationChanged();
    Q_EMIT settled();
}

} // namespace lirra
