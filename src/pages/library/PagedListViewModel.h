#pragma once

// The part every paged library list page shares: the session it loads from, the state of its
// paged loader, the server's total as the page's subtitle ("1234 albums", "-" until a page
// came), the empty state (shown only when the last load succeeded with no items) with its
// texts, and the triggers the page wires:
//   appeared()          the page came on screen: reloads, or only loads while nothing was
//                       loaded yet (the albums and artists pages keep their list)
//   refresh()           the user asked for a reload
//   rowAppeared(row)    a row came into view (also a recycled one): the last item's row asks
//                       for the next page
// A load asked for while a page is being fetched is kept and runs when that fetch ends; pages
// of an older query are dropped (the loader's generation), so the list never mixes two orders.
// A failed load keeps what was listed and tells the user through the session's notices.
//
// Subclasses own the typed loader and the row model; they say how a load fetches its pages.

#include "model/Format.h"
#include "session/PagedListLoader.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <memory>

Q_MOC_INCLUDE("session/UserContext.h")

namespace lirra {

class UserContext;

class PagedListViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A base of the list page view models")
    Q_PROPERTY(lirra::UserContext *userContext READ userContextObject WRITE setUserContextObject NOTIFY userContextChanged)
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    // The server's total; -1 until a page arrived.
    Q_PROPERTY(qint64 total READ total NOTIFY totalChanged)
    // Items loaded so far.
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY totalChanged)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY isEmptyChanged)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY emptyTextChanged)
    Q_PROPERTY(QString emptySymbol READ emptySymbol NOTIFY emptyTextChanged)
    Q_PROPERTY(QString emptyDescription READ emptyDescription NOTIFY emptyTextChanged)
    // The failure of the last load ("The artists could not be loaded: …"), empty once a load
    // succeeds; and whether it was the server refusing the session's sign-in.
    Q_PROPERTY(QString loadError READ loadError NOTIFY loadErrorChanged)
    Q_PROPERTY(bool signInRejected READ signInRejected NOTIFY loadErrorChanged)

public:
    enum class State { idle, loading, loadingMore, error, success };
    Q_ENUM(State)

    static constexpr qint64 pageSize = 100;

    ~PagedListViewModel() override;

    UserContext *userContext() const;
    void setUserContext(UserContext *userCtx);
    UserContext *userContextObject() const;
    void setUserContextObject(UserContext *object);

    State state() const;
    qint64 total() const;
    int count() const;
    virtual QString subtitle() const;
    bool isEmpty() const { return state() == State::success && count() == 0; }
    virtual QString emptyTitle() const { return {}; }
    virtual QString emptySymbol() const { return {}; }
    virtual QString emptyDescription() const { return {}; }
    const QString &loadError() const { return m_loadError; }
    bool signInRejected() const { return m_signInRejected; }

    Q_INVOKABLE void appeared();
    Q_INVOKABLE void refresh() { load(); }
    Q_INVOKABLE void load();
    Q_INVOKABLE void loadIfIdle();
    Q_INVOKABLE void loadMore();
    Q_INVOKABLE void rowAppeared(int row);

    // The load, awaitable (returns when the load ended: its last page, a failure, or when a
    // newer load took over).
    QCoro::Task<void> loadNow();
    QCoro::Task<void> loadMoreNow();

    PagedListLoaderBase &loaderBase() const { return *m_loader; }

Q_SIGNALS:
    void userContextChanged();
    void stateChanged();
    void totalChanged();
    void countChanged();
    void isEmptyChanged();
    void emptyTextChanged();
    // The user chose another sort or filter: the list starts again, shown from its top.
    void reordered();
    void loadErrorChanged();

protected:
    // `counted`: what the subtitle counts ("1234 albums").
    PagedListViewModel(Counted counted, bool reloadsOnAppear, QObject *parent);
    // Called once from the subclass constructor with its loader.
    void attach(PagedListLoaderBase *loader);

    // The loader's load and further page with this session's fetch (settings read now).
    virtual QCoro::Task<void> runLoad(UserContext &userCtx) = 0;
    virtual QCoro::Task<void> runLoadMore(UserContext &userCtx) = 0;
    // Rows [first, first + count) of the loader's items landed (first 0: they replaced the list).
    virtual void showPage(int first, int count) = 0;
    virtual void removeRow(int row) = 0;
    // The row of the view that shows the last item (the playlists grid leads with one more).
    virtual int viewRowOfItem(int itemIndex) const { return itemIndex; }
    // The subject of a failure notice: "The albums".
    virtual QString listName() const = 0;
    // A new session: rows read their artwork addresses through it.
    virtual void sessionChanged() {}

    // The fetch as handed to the loader: its failure is kept for the notice the failed load
    // posts.
    template <typename T>
    typename PagedListLoader<T>::Fetch keepingFailures(typename PagedListLoader<T>::Fetch fetch) const
    {
        return [fetch = std::move(fetch), sink = m_lastFailure](qint64 start, qint64 limit) {
            return recordFailure<T>(fetch, sink, start, limit);
        };
    }

private:
    template <typename T>
    static QCoro::Task<typename PagedListLoader<T>::Page> recordFailure(typename PagedListLoader<T>::Fetch fetch,
                                                                        std::shared_ptr<std::exception_ptr> sink,
                                                                        qint64 start, qint64 limit)
    {
        try {
            auto page = fetch(start, limit); // a local: GCC 12 and temporaries in co_await
            co_return co_await std::move(page);
        } catch (...) {
            *sink = std::current_exception();
            throw;
        }
    }

    void loaderStateChanged();
    void setLoadFailure(const QString &text, bool signInRejected);

    std::shared_ptr<std::exception_ptr> m_lastFailure = std::make_shared<std::exception_ptr>();

    QPointer<UserContext> m_userCtx;
    PagedListLoaderBase *m_loader = nullptr;
    Counted m_counted;
    bool m_reloadsOnAppear;
    bool m_wasEmpty = false;
    bool m_appearedWithoutSession = false;
    bool m_lastRowShownWhileBusy = false;
    QString m_loadError;
    bool m_signInRejected = false;
};

} // namespace lirra
