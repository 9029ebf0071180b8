#include "FullscreenPlayerViewModel.h"

#include "nowplaying/NowPlayingBarModel.h"
#include "session/UserContext.h"

namespace lirra {

FullscreenPlayerViewModel::FullscreenPlayerViewModel(QObject *parent)
    : QObject(parent), m_player(new NowPlayingBarModel(this))
{
    m_player->setArtworkSize(ArtworkPixels);
}

FullscreenPlayerViewModel::~FullscreenPlayerViewModel() = default;

UserContext *FullscreenPlayerViewModel::userContextObject() const
{
    return m_userContext;
}

void FullscreenPlayerViewModel::setUserContextObject(UserContext *context)
{
    setUserContext(qobject_cast<UserContext *>(context));
}

void FullscreenPlayerViewModel::setUserContext(UserContext *context)
{
    if (context == m_userContext)
        return;
    disconnect(m_panelConnection);
    m_userContext = context;
    m_player->setUserContext(context);
    if (context)
        m_panelConnection = connect(context, &UserContext::nowPlayingPanelChanged, this,
                                    &FullscreenPlayerViewModel::panelChanged);
    Q_EMIT userContextChanged();
    Q_EMIT panelChanged();
}

QString FullscreenPlayerViewModel::panel() const
{
    if (!m_userContext)
        return QStringLiteral("none");
    switch (m_userContext->nowPlayingPanel()) {
    case UserContext::NowPlayingPanel::lyrics: return QStringLiteral("lyrics");
    case UserContext::NowPlayingPanel::queue: return QStringLiteral("queue");
    case UserContext::NowPlayingPanel::none: break;
    }
    return QStringLiteral("none");
}

void FullscreenPlayerViewModel::togglePanel(const QString &name)
{
    if (!m_userContext)
        return;
    UserContext::NowPlayingPanel wanted;
    if (name == QLatin1String("lyrics"))
        wanted = UserContext::NowPlayingPanel::lyrics;
    else if (name == QLatin1String("queue"))
        wanted = UserContext::NowPlayingPanel::queue;
    else
        return;
    m_userContext->setNowPlayingPanel(m_userContext->nowPlayingPanel() == wanted ? UserContext::NowPlayingPanel::none
                                                                                : wanted);
}

void FullscreenPlayerViewModel::close()
{
    if (m_userContext)
        m_userContext->setShowFullscreenPlayer(false);
}

void FullscreenPlayerViewModel::openAlbum()
{
    if (!m_player->hasAlbum())
        return;
    close();
    m_player->openAlbum();
}

void FullscreenPlayerViewModel::openArtist(const QString &artistId)
{
    if (m_player->artists().isEmpty())
        return;
    close();
    m_player->openArtist(artistId);
}

} // namespace lirra
