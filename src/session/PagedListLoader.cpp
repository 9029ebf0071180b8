#include "PagedListLoader.h"

#include "platform/notifications/DesktopNotifications.h"

#include "api/LirraError.h"

#include <QCoreApplication>
#include <coroutine>
#include <memory>

namespace lirra {

PagedListLoaderBase::PagedListLoaderBase(QString label, qint64 pageSize, qint64 eagerPageSize, QObject *parent)
    : QObject(parent), m_label(std::move(label)), m_pageSize(pageSize), m_eagerPageSize(eagerPageSize)
{
}

void PagedListLoaderBase::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
}

void PagedListLoaderBase::setTotal(qint64 total)
{
    if (m_total == total)
        return;
    m_total = total;
    Q_EMIT totalChanged();
}

void PagedListLoaderBase::noteRemoved()
{
    if (m_offset > 0)
        --m_offset;
    if (m_total && *m_total > 0) {
        m_total = *m_total - 1;
        Q_EMIT totalChanged();
    }
}

void PagedListLoaderBase::printLine(const QString &text)
{
    DesktopNotifications::printLine(text);
}

void PagedListLoaderBase::printEvent(const char *event) const
{
    if (!m_printsProgress)
        return;
    printLine(QLatin1Char('[') + m_label + QStringLiteral("] ") + QLatin1String(event));
}

void PagedListLoaderBase::printError(std::exception_ptr error) const
{
    printLine(errorText(error));
}

namespace {

// Resumes when the loader's running fetch ends, or (later, from the event loop) when the loader
// is destroyed meanwhile.
struct FetchEndAwaiter {
    PagedListLoaderBase *loader;

    bool await_ready() const noexcept { return !loader->isFetching(); }
    void await_suspend(std::coroutine_handle<> handle)
    {
        struct Once {
            std::coroutine_handle<> handle;
            QMetaObject::Connection ended, destroyed;
            bool fired = false;
        };
        auto once = std::make_shared<Once>();
        once->handle = handle;
        auto resume = [once]() {
            if (once->fired)
                return;
            once->fired = true;
            QObject::disconnect(once->ended);
            QObject::disconnect(once->destroyed);
            once->handle.resume();
        };
        once->ended = QObject::connect(loader, &PagedListLoaderBase::fetchEnded, loader, resume, Qt::QueuedConnection);
        once->destroyed = QObject::connect(loader, &QObject::destroyed, QCoreApplication::instance(), resume,
                                           Qt::QueuedConnection);
    }
    void await_resume() const noexcept {}
};

} // namespace

QCoro::Task<void> PagedListLoaderBase::waitForIdleFetch()
{
    QPointer<PagedListLoaderBase> guard(this);
    while (guard && guard->isFetching())
        co_await FetchEndAwaiter{guard.data()};
}

} // namespace lirra
