#include "PagedListViewModel.h"

#include "api/NetworkError.h"

#include "components/ActionNotices.h"
#include "components/FreedMemory.h"
#include "session/UserContext.h"

namespace lirra {

PagedListViewModel::PagedListViewModel(Counted counted, bool reloadsOnAppear, QObject *parent)
    : QObject(parent), m_counted(counted), m_reloadsOnAppear(reloadsOnAppear)
{
}

PagedListViewModel::~PagedListViewModel()
{
    // The page's rows go with it.
    releaseFreedMemorySoon();
}

void PagedListViewModel::attach(PagedListLoaderBase *loader)
{
    m_loader = loader;
    connect(loader, &PagedListLoaderBase::stateChanged, this, &PagedListViewModel::loaderStateChanged);
    connect(loader, &PagedListLoaderBase::totalChanged, this, &PagedListViewModel::totalChanged);
    connect(loader, &PagedListLoaderBase::itemsLanded, this, [this](int first, int count) { showPage(first, count); });
    connect(loader, &PagedListLoaderBase::itemRemoved, this, [this](int row) { removeRow(row); });
    connect(loader, &PagedListLoaderBase::itemsChanged, this, [this] {
        Q_EMIT countChanged();
        loaderStateChanged();
    });
}

UserContext *PagedListViewModel::userContext() const
{
    return m_userCtx;
}

void PagedListViewModel::setUserContext(UserContext *userCtx)
{
    if (m_userCtx == userCtx)
        return;
    m_userCtx = userCtx;
    sessionChanged();
    Q_EMIT userContextChanged();
    Q_EMIT emptyTextChanged();
    // The page came on screen before its session was there.
    if (m_userCtx && m_appearedWithoutSession) {
        m_appearedWithoutSession = false;
        appeared();
    }
}

UserContext *PagedListViewModel::userContextObject() const
{
    return m_userCtx;
}

void PagedListViewModel::setUserContextObject(UserContext *object)
{
    setUserContext(qobject_cast<UserContext *>(object));
}

PagedListViewModel::State PagedListViewModel::state() const
{
    return State(int(m_loader->state()));
}

qint64 PagedListViewModel::total() const
{
    return m_loader->totalOrMinusOne();
}

int PagedListViewModel::count() const
{
    return m_loader->count();
}

QString PagedListViewModel::subtitle() const
{
    const auto total = m_loader->total();
    return total ? countText(*total, m_counted) : QStringLiteral("-");
}

void PagedListViewModel::loaderStateChanged()
{
    if (sender() == m_loader && m_loader->state() == PagedListLoaderBase::State::error && *m_lastFailure) {
        ActionNotices::postFailure(m_userCtx, tr("%1 could not be loaded").arg(listName()), *m_lastFailure);
        setLoadFailure(tr("%1 could not be loaded: %2").arg(listName(), ActionNotices::errorText(*m_lastFailure)),
                       isSignInRejected(*m_lastFailure));
        *m_lastFailure = nullptr;
    } else if (sender() == m_loader && m_loader->state() == PagedListLoaderBase::State::success) {
        setLoadFailure(QString(), false);
    }
    if (sender() == m_loader)
        Q_EMIT stateChanged();
    if (sender() == m_loader && m_lastRowShownWhileBusy && m_loader->state() == PagedListLoaderBase::State::success) {
        m_lastRowShownWhileBusy = false;
        QMetaObject::invokeMethod(this, &PagedListViewModel::loadMore, Qt::QueuedConnection);
    } else if (sender() == m_loader && m_loader->state() == PagedListLoaderBase::State::error) {
        m_lastRowShownWhileBusy = false;
    }
    const bool empty = isEmpty();
    if (empty != m_wasEmpty) {
        m_wasEmpty = empty;
        Q_EMIT isEmptyChanged();
    }
}

void PagedListViewModel::setLoadFailure(const QString &text, bool signInRejected)
{
    if (text == m_loadError && signInRejected == m_signInRejected)
        return;
    m_loadError = text;
    m_signInRejected = signInRejected;
    Q_EMIT loadErrorChanged();
}

void PagedListViewModel::appeared()
{
    if (!m_userCtx) {
        m_appearedWithoutSession = true;
        return;
    }
    if (m_reloadsOnAppear)
        load();
    else
        loadIfIdle();
}

void PagedListViewModel::load()
{
    loadNow();
}

void PagedListViewModel::loadIfIdle()
{
    if (m_loader->state() == PagedListLoaderBase::State::idle && !m_loader->isFetching())
        load();
}

void PagedListViewModel::loadMore()
{
    loadMoreNow();
}

QCoro::Task<void> PagedListViewModel::loadNow()
{
    if (!m_userCtx)
        co_return;
    co_await runLoad(*m_userCtx);
}

QCoro::Task<void> PagedListViewModel::loadMoreNow()
{
    if (!m_userCtx)
        co_return;
    co_await runLoadMore(*m_userCtx);
}

void PagedListViewModel::rowAppeared(int row)
{
    const int items = m_loader->count();
    if (items == 0 || row != viewRowOfItem(items - 1))
        return;
    // The last row came into view while a page was still being applied (the first page of a
    // reload lands with the view at its end): ask once that fetch is done.
    const auto state = m_loader->state();
    if (state == PagedListLoaderBase::State::loading || state == PagedListLoaderBase::State::loadingMore
        || m_loader->isFetching()) {
        m_lastRowShownWhileBusy = true;
        return;
    }
    loadMore();
}

} // namespace lirra
