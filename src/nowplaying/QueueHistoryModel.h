#pragma once

// The "Previous Queues" sheet's rows: the queues the engine archived when something else
// replaced them, newest first, keyed by the archive entry's id. A click restores the queue
// (the sheet closes at once, the restore finishes on its own); rows can be removed one by one or
// several at once. A restore that cannot read the archive now tells the user why, through the
// session's notices (the sheet is gone by then).

#include "KeyedListModel.h"

#include "playback/QueueHistory.h"

#include <QDateTime>
#include <QPointer>
#include <QSet>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <memory>

Q_MOC_INCLUDE("session/UserContext.h")

namespace lirra {

class PlaybackEngine;
class UserContext;

class QueueHistoryModel : public lirra::KeyedListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(lirra::UserContext *userContext READ userContextObject WRITE setUserContextObject NOTIFY userContextChanged)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY countChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)

public:
    enum Role {
        EntryIdRole = Qt::UserRole + 1,
        TitleRole,
        ArtistRole,
        ArtworkUrlRole,
        DateTextRole,
        CountTextRole,
        SelectedRole,
    };
    Q_ENUM(Role)

    static constexpr int ArtworkSize = 96;

    explicit QueueHistoryModel(QObject *parent = nullptr);

    UserContext *userContextObject() const;
    void setUserContextObject(UserContext *context);
    void setUserContext(UserContext *context);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    bool isEmpty() const { return m_rows.isEmpty(); }
    int count() const { return int(m_rows.size()); }

    // Starts the restore and asks the sheet to close at once.
    Q_INVOKABLE void restore(const QString &entryId);
    Q_INVOKABLE void removeEntry(const QString &entryId);
    // The entries at these rows, collected first, then removed one after another.
    Q_INVOKABLE void deleteRows(const QList<int> &rows);
    Q_INVOKABLE void toggleSelected(const QString &entryId);
    Q_INVOKABLE void clearSelection();
    // The chosen rows, or the row at `fallbackRow` when none is chosen.
    Q_INVOKABLE void deleteSelected(int fallbackRow = -1);
    int selectedCount() const { return int(m_selected.size()); }

    // "now", "5 minutes ago", "yesterday", "in 2 hours", "last week", "3 months ago".
    static QString relativeDateText(const QDateTime &date, const QDateTime &now);
    // The clock the dates are shown against; the wall clock unless a test sets one.
    void setNow(std::optional<QDateTime> now);

Q_SIGNALS:
    void userContextChanged();
    void countChanged();
    void selectionChanged();
    void dismissRequested();

private:
    QueueHistory *history() const;
    void refresh();
    static QCoro::Task<void> runRestore(QPointer<UserContext> context, QueueHistory::Entry entry);

    QPointer<UserContext> m_userContext;
    std::shared_ptr<QueueHistoryStore> m_store; // keeps the history alive while rows show it
    QList<QueueHistory::Entry> m_rows;
    std::optional<QDateTime> m_now;
    QSet<QUuid> m_selected;
};

} // namespace lirra
