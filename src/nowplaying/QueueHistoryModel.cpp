#include "QueueHistoryModel.h"

#include "components/ActionNotices.h"
#include "playback/PlaybackEngine.h"
#include "session/UserContext.h"

#include <QCoreApplication>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcHistoryView, "lirra.nowplaying.QueueHistoryView")

namespace lirra {

namespace {

QString text(const char *source, int n = -1)
{
    return QCoreApplication::translate("QueueHistoryView", source, nullptr, n);
}

} // namespace

QueueHistoryModel::QueueHistoryModel(QObject *parent) : KeyedListModel(parent) {}

UserContext *QueueHistoryModel::userContextObject() const
{
    return m_userContext;
}

void QueueHistoryModel::setUserContextObject(UserContext *context)
{
    setUserContext(qobject_cast<UserContext *>(context));
}

void QueueHistoryModel::setUserContext(UserContext *context)
{
    if (context == m_userContext)
        return;
    if (auto *old = history())
        old->disconnect(this);
    m_userContext = context;
    m_store = context ? context->engine().queueHistory() : nullptr;
    if (auto *h = history())
        connect(h, &QueueHistory::entriesChanged, this, &QueueHistoryModel::refresh);
    refresh();
    Q_EMIT userContextChanged();
}

QueueHistory *QueueHistoryModel::history() const
{
    return dynamic_cast<QueueHistory *>(m_store.get());
}

void QueueHistoryModel::refresh()
{
    const int before = count();
    QList<QueueHistory::Entry> next;
    if (auto *h = history())
        next = h->entries();
    applyRows<QueueHistory::Entry, QUuid>(
        m_rows, std::move(next), [](const QueueHistory::Entry &e) { return e.id; },
        [](const QueueHistory::Entry &a, const QueueHistory::Entry &b) { return a == b; });
    if (before != count())
        Q_EMIT countChanged();
    QSet<QUuid> kept;
    for (const auto &e : std::as_const(m_rows)) {
        if (m_selected.contains(e.id))
            kept.insert(e.id);
    }
    if (kept.size() != m_selected.size()) {
        m_selected = kept;
        Q_EMIT selectionChanged();
    }
}

void QueueHistoryModel::setNow(std::optional<QDateTime> now)
{
    m_now = std::move(now);
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1), {DateTextRole});
}

int QueueHistoryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant QueueHistoryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size())
        return {};
    const QueueHistory::Entry &entry = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return entry.track.raw.Name.value_or(text("Unknown"));
    case EntryIdRole:
        return entry.idText();
    case ArtistRole:
        return entry.track.artistName();
    case ArtworkUrlRole: {
        if (!m_userContext)
            return QUrl();
        return entry.track.artworkURL(m_userContext->client(), ArtworkSize).value_or(QUrl());
    }
    case DateTextRole:
        return relativeDateText(entry.date, m_now.value_or(QDateTime::currentDateTimeUtc()));
    case CountTextRole:
        // English has a singular; other languages take their forms from the translation.
        return entry.trackCount == 1 ? text("1 song") : text("%1 songs").arg(entry.trackCount);
    case SelectedRole:
        return m_selected.contains(entry.id);
    default:
        return {};
    }
}

QHash<int, QByteArray> QueueHistoryModel::roleNames() const
{
    return {{EntryIdRole, "entryId"},   {TitleRole, "title"},       {ArtistRole, "artist"},
            {ArtworkUrlRole, "artworkUrl"}, {DateTextRole, "dateText"}, {CountTextRole, "countText"},
            {SelectedRole, "selected"}};
}

void QueueHistoryModel::restore(const QString &entryId)
{
    const QUuid id = QUuid::fromString(entryId);
    for (const auto &entry : std::as_const(m_rows)) {
        if (entry.id == id) {
            runRestore(m_userContext, entry);
            break;
        }
    }
    Q_EMIT dismissRequested();
}

QCoro::Task<void> QueueHistoryModel::runRestore(QPointer<UserContext> context, QueueHistory::Entry entry)
{
    if (!context)
        co_return;
    PlaybackEngine *engine = &context->engine();
    // The context receives: the notice reaches the session's channel whatever became of the sheet.
    const QMetaObject::Connection failed =
        connect(engine, &PlaybackEngine::queueHistoryRestoreFailed, context.data(), [context](const QString &message) {
            qCWarning(lcHistoryView) << "restore failed:" << message;
            if (ActionNotices *notices = ActionNotices::of(context))
                notices->post(message);
        });
    co_await engine->restoreFromHistory(entry.id, entry.index, entry.positionSeconds);
    disconnect(failed);
}

void QueueHistoryModel::removeEntry(const QString &entryId)
{
    if (auto *h = history())
        h->remove(QUuid::fromString(entryId));
}

void QueueHistoryModel::deleteRows(const QList<int> &rows)
{
    auto *h = history();
    if (!h)
        return;
    QList<QUuid> ids;
    for (int row : rows) {
        if (row >= 0 && row < m_rows.size())
            ids.append(m_rows.at(row).id);
    }
    for (const QUuid &id : std::as_const(ids))
        h->remove(id);
}

void QueueHistoryModel::toggleSelected(const QString &entryId)
{
    const QUuid id = QUuid::fromString(entryId);
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).id != id)
            continue;
        if (!m_selected.remove(id))
            m_selected.insert(id);
        Q_EMIT dataChanged(index(int(i)), index(int(i)), {SelectedRole});
        Q_EMIT selectionChanged();
        return;
    }
}

void QueueHistoryModel::clearSelection()
{
    if (m_selected.isEmpty())
        return;
    m_selected.clear();
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1), {SelectedRole});
    Q_EMIT selectionChanged();
}

void QueueHistoryModel::deleteSelected(int fallbackRow)
{
    QList<int> rows;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_selected.contains(m_rows.at(i).id))
            rows.append(int(i));
    }
    if (rows.isEmpty() && fallbackRow >= 0)
        rows.append(fallbackRow);
    deleteRows(rows);
}

QString QueueHistoryModel::relativeDateText(const QDateTime &date, const QDateTime &now)
{
    if (!date.isValid() || !now.isValid())
        return QString();
    const qint64 seconds = date.secsTo(now);
    const bool past = seconds >= 0;
    const qint64 s = past ? seconds : -seconds;
    auto phrase = [past](const char *one, const char *many, qint64 n) {
        const QString unit = n == 1 ? text(one) : text(many).arg(n);
        return past ? text("%1 ago").arg(unit) : text("in %1").arg(unit);
    };
    if (s < 60)
        return text("now");
    if (s < 3600)
        return phrase("1 minute", "%1 minutes", s / 60);
    if (s < 86400)
        return phrase("1 hour", "%1 hours", s / 3600);
    const qint64 days = date.toLocalTime().date().daysTo(now.toLocalTime().date());
    const qint64 d = days >= 0 ? days : -days;
    if (d <= 1)
        return days >= 0 ? text("yesterday") : text("tomorrow");
    if (d < 7)
        return phrase("1 day", "%1 days", d);
    if (d < 14)
        return past ? text("last week") : text("next week");
    if (d < 31)
        return phrase("1 week", "%1 weeks", d / 7);
    if (d < 62)
        return past ? text("last month") : text("next month");
    if (d < 365)
        return phrase("1 month", "%1 months", d / 30);
    if (d < 730)
        return past ? text("last year") : text("next year");
    return phrase("1 year", "%1 years", d / 365);
}

} // namespace lirra
