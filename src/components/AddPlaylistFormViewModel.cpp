#include "AddPlaylistFormViewModel.h"

#include "ActionNotices.h"

#include "session/UserContext.h"

namespace lirra {

AddPlaylistFormViewModel::AddPlaylistFormViewModel(QObject *parent)
    : QObject(parent)
{
}

UserContext *AddPlaylistFormViewModel::userContextObject() const
{
    return m_userCtx;
}

void AddPlaylistFormViewModel::setUserContextObject(UserContext *object)
{
    auto *ctx = qobject_cast<UserContext *>(object);
    if (m_userCtx == ctx)
        return;
    m_userCtx = ctx;
    Q_EMIT userContextChanged();
}

void AddPlaylistFormViewModel::setTrackIds(const QStringList &ids)
{
    if (m_trackIds == ids)
        return;
    m_trackIds = ids;
    Q_EMIT trackIdsChanged();
}

void AddPlaylistFormViewModel::setName(const QString &name)
{
    if (m_name == name)
        return;
    const bool could = canCreate();
    m_name = name;
    Q_EMIT nameChanged();
    if (could != canCreate())
        Q_EMIT canCreateChanged();
}

void AddPlaylistFormViewModel::setIsPublic(bool isPublic)
{
    if (m_isPublic == isPublic)
        return;
    m_isPublic = isPublic;
    Q_EMIT isPublicChanged();
}

void AddPlaylistFormViewModel::setIsPresented(bool presented)
{
    if (m_isPresented == presented)
        return;
    m_isPresented = presented;
    Q_EMIT isPresentedChanged();
}

void AddPlaylistFormViewModel::setLoading(bool loading)
{
    if (m_isLoading == loading)
        return;
    const bool could = canCreate();
    m_isLoading = loading;
    Q_EMIT isLoadingChanged();
    if (could != canCreate())
        Q_EMIT canCreateChanged();
}

void AddPlaylistFormViewModel::setErrorText(const QString &text)
{
    if (m_errorText == text)
        return;
    m_errorText = text;
    Q_EMIT errorTextChanged();
}

void AddPlaylistFormViewModel::create()
{
    if (!canCreate() || !m_userCtx)
        return;
    runCreate(QPointer<AddPlaylistFormViewModel>(this));
}

QCoro::Task<void> AddPlaylistFormViewModel::runCreate(QPointer<AddPlaylistFormViewModel> self)
{
    const JellyfinClient client = self->m_userCtx->client();
    const QString name = self->m_name;
    const bool isPublic = self->m_isPublic;
    const QStringList ids = self->m_trackIds;
    self->setLoading(true);
    self->setErrorText({});
    try {
        co_await client.createPlaylist(name, isPublic, ids);
        if (!self)
            co_return;
        self->setIsPresented(false);
        self->setLoading(false);
        Q_EMIT self->created();
    } catch (...) {
        if (!self)
            co_return;
        self->setLoading(false);
        self->setErrorText(QStringLiteral("%1: %2").arg(tr("The playlist could not be created"),
                                                        ActionNotices::errorText(std::current_exception())));
    }
}

} // namespace lirra
