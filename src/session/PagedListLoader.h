#pragma once

// Loads a long server list page by page for a list view: a first load from the start, further
// pages on demand, and an eager mode that fetches the whole list in large pages. The caller
// passes, with each load, the operation that fetches one page; the loader knows nothing about
// the server.
//
// Only one fetch runs at a time. A load asked for while a fetch is in flight takes over at once
// (state `loading`, older results will be dropped) and starts its own fetch when the running one
// ends, so a sort or filter change is never lost and never overtaken by the answer it replaced.
// Progress lines ("[<label>] Load Start", ...; off with setPrintsProgress) and failures go to
// standard output. Each page that lands is announced with its range (itemsLanded), so a row model
// inserts it instead of rebuilding the list.
//
// PagedListLoaderBase is the part views bind to (state, total, count); PagedListLoader<T> holds
// the items.

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <algorithm>
#include <exception>
#include <functional>
#include <optional>

namespace lirra {

class PagedListLoaderBase : public QObject
{
    Q_OBJECT
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(qint64 total READ totalOrMinusOne NOTIFY totalChanged)
    Q_PROPERTY(int count READ count NOTIFY itemsChanged)

public:
    enum class State { idle, loading, loadingMore, error, success };
    Q_ENUM(State)

    PagedListLoaderBase(QString label, qint64 pageSize, qint64 eagerPageSize, QObject *parent = nullptr);

    State state() const { return m_state; }
    std::optional<qint64> total() const { return m_total; }
    qint64 totalOrMinusOne() const { return m_total.value_or(-1); }
    virtual int count() const = 0;

    const QString &label() const { return m_label; }
    qint64 pageSize() const { return m_pageSize; }
    qint64 eagerPageSize() const { return m_eagerPageSize; }
    // The start index of the next further page.
    qint64 offset() const { return m_offset; }
    bool fetchedAllData() const { return m_fetchedAllData; }
    qint64 generation() const { return m_generation; }
    // A fetch is running.
    bool isFetching() const { return m_fetching; }
    // Off: only failures are printed.
    void setPrintsProgress(bool on) { m_printsProgress = on; }
    // When the "Load End" and "Load More End" lines come: after the answer was applied (the
    // default), or as soon as the fetch has started, before any answer (they mark the return of
    // a call that does not wait).
    void setEndLinesAtStart(bool loadEnd, bool loadMoreEnd)
    {
        m_loadEndAtStart = loadEnd;
        m_loadMoreEndAtStart = loadMoreEnd;
    }

    // Writes one progress line to standard output: "[<label>] <event>" in quoted form.
    static void printLine(const QString &text);

Q_SIGNALS:
    void stateChanged();
    void totalChanged();
    void itemsChanged();
    // A page landed as items [first, first + count); first 0: the page replaced the whole list.
    // Sent before itemsChanged.
    void itemsLanded(int first, int count);
    // The item at `row` was taken out (removeAt).
    void itemRemoved(int row);
    // A fetch ended (either way); a waiting load may start.
    void fetchEnded();

protected:
    void setState(State state);
    void setTotal(qint64 total);
    // One item fewer on the server: the next page starts one earlier and the total drops.
    void noteRemoved();
    void printEvent(const char *event) const;
    void printError(std::exception_ptr error) const;
    // Suspends until no fetch runs.
    QCoro::Task<void> waitForIdleFetch();

    QString m_label;
    qint64 m_pageSize;
    qint64 m_eagerPageSize;
    State m_state = State::idle;
    std::optional<qint64> m_total;
    qint64 m_offset = 0;
    bool m_fetchedAllData = false;
    qint64 m_generation = 0;
    bool m_fetching = false;
    bool m_printsProgress = true;
    bool m_loadEndAtStart = false;
    bool m_loadMoreEndAtStart = false;
};

template <typename T>
class PagedListLoader : public PagedListLoaderBase
{
public:
    struct Page {
        QList<T> items; // at most the limit asked for
        qint64 total = 0; // the whole list's item count
    };
    using Fetch = std::function<QCoro::Task<Page>(qint64 startIndex, qint64 limit)>;

    using PagedListLoaderBase::PagedListLoaderBase;

    const QList<T> &items() const { return m_items; }
    int count() const override { return int(m_items.size()); }

    // Loads the list from its start, replacing the items as pages arrive (the old list stays
    // until the first page comes). Never throws.
    QCoro::Task<void> load(bool eager, Fetch fetch)
    {
        QPointer<PagedListLoaderBase> guard(this);
        const qint64 generation = ++m_generation;
        printEvent("Load Start");
        setState(State::loading);
        m_fetchedAllData = false;
        if (m_loadEndAtStart)
            printEvent("Load End");

        if (m_fetching) {
            co_await waitForIdleFetch();
            if (!guard || m_generation != generation)
                co_return; // a newer load took over while this one waited
        }

        const qint64 limit = eager ? m_eagerPageSize : m_pageSize;
        bool pageArrived = false;
        qint64 startIndex = 0;
        for (;;) {
            auto request = fetchOnce(fetch, startIndex, limit, generation); // a local: see fetchOnce
            Fetched fetched = co_await std::move(request);
            if (!fetched.current)
                co_return;
            if (fetched.error) {
                printError(fetched.error);
                // The next further page continues after what is kept.
                if (pageArrived)
                    m_offset = m_items.size();
                setState(State::error);
                if (!m_loadEndAtStart)
                    printEvent("Load End");
                co_return;
            }

            Page &page = *fetched.page;
            const qint64 next = startIndex + page.items.size();
            setTotal(page.total);
            // Only a short page ends the list: the server's total is shown, never trusted (it can
            // be lower than what the list holds). A page that does not advance ends it too.
            if (page.items.size() < limit || next == startIndex)
                m_fetchedAllData = true;
            // The first page replaces the old list; later ones extend it (no copy of the whole).
            const int first = pageArrived ? int(m_items.size()) : 0;
            if (pageArrived) {
                m_items.append(std::move(page.items));
            } else {
                m_items = std::move(page.items);
                reserveFor(page.total);
            }
            pageArrived = true;
            Q_EMIT itemsLanded(first, int(m_items.size()) - first);
            Q_EMIT itemsChanged();

            if (eager && !m_fetchedAllData) {
                startIndex = next;
                continue;
            }
            m_offset = next;
            setState(State::success);
            if (!m_loadEndAtStart)
                printEvent("Load End");
            co_return;
        }
    }

    // Appends the next page unless a load or further page runs or the end is known. Never throws.
    QCoro::Task<void> loadMore(Fetch fetch)
    {
        if (m_state == State::loading || m_state == State::loadingMore || m_fetchedAllData || m_fetching)
            co_return;
        printEvent("Load More Start");
        setState(State::loadingMore);

        auto request = fetchOnce(fetch, m_offset, m_pageSize, m_generation);
        if (m_loadMoreEndAtStart)
            printEvent("Load More End");
        Fetched fetched = co_await std::move(request);
        if (!fetched.current)
            co_return;
        if (fetched.error) {
            printError(fetched.error);
            setState(State::error);
            if (!m_loadMoreEndAtStart)
                printEvent("Load More End");
            co_return;
        }
        Page &page = *fetched.page;
        m_offset += page.items.size();
        setTotal(page.total);
        if (page.items.size() < m_pageSize)
            m_fetchedAllData = true;
        reserveFor(page.total);
        const int first = int(m_items.size());
        m_items.append(std::move(page.items));
        Q_EMIT itemsLanded(first, int(m_items.size()) - first);
        Q_EMIT itemsChanged();
        setState(State::success);
        if (!m_loadMoreEndAtStart)
            printEvent("Load More End");
    }

    // Takes out the item at `row` after the server removed it: the offset of the next page and
    // the total go down by one. Nothing for a row outside the list.
    void removeAt(int row)
    {
        if (row < 0 || row >= m_items.size())
            return;
        m_items.removeAt(row);
        noteRemoved();
        Q_EMIT itemRemoved(row);
        Q_EMIT itemsChanged();
    }

    // Room for at most this many items is reserved ahead from the server's total; a bigger list
    // (or a total that is not true) grows as its pages come.
    static constexpr qint64 ReserveLimit = 100000;

private:
    // Once the total is known, room for the whole list at once instead of regrowing per page.
    void reserveFor(qint64 total)
    {
        const qint64 wanted = std::min(total, ReserveLimit);
        if (wanted > m_items.capacity())
            m_items.reserve(qsizetype(wanted));
    }

    // One page. `current` is false when the loader is gone or a newer load started meanwhile:
    // the caller then stops at once and touches nothing.
    struct Fetched {
        std::optional<Page> page;
        std::exception_ptr error;
        bool current = false;
    };

    // `fetch` by value: the copy (and the captures of a coroutine lambda in it) lives as long as
    // the fetch it runs. Callers build the task in a local before awaiting it (GCC 12 mishandles
    // temporaries inside a co_await expression).
    QCoro::Task<Fetched> fetchOnce(Fetch fetch, qint64 startIndex, qint64 limit, qint64 generation)
    {
        QPointer<PagedListLoaderBase> guard(this);
        Fetched fetched;
        m_fetching = true;
        try {
            fetched.page = co_await fetch(startIndex, limit);
        } catch (...) {
            fetched.error = std::current_exception();
        }
        if (!guard)
            co_return fetched;
        m_fetching = false;
        Q_EMIT fetchEnded();
        fetched.current = m_generation == generation;
        co_return fetched;
    }

    QList<T> m_items;
};

} // namespace lirra
