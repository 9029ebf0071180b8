#pragma once

// What the full-screen player does beyond the bar's model that it shows (`player`: the track,
// heart, transport and modes): its side panel (lyrics or queue, the session's nowPlayingPanel),
// its close action, and the album and artist links, which close the player before the page opens
// in the section on screen.

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("session/UserContext.h")

namespace lirra {

class NowPlayingBarModel;
class UserContext;

class FullscreenPlayerViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(lirra::UserContext *userContext READ userContextObject WRITE setUserContextObject NOTIFY userContextChanged)
    Q_PROPERTY(lirra::NowPlayingBarModel *player READ player CONSTANT)
    // "none", "lyrics" or "queue".
    Q_PROPERTY(QString panel READ panel NOTIFY panelChanged)

public:
    static constexpr int ArtworkPixels = 800;

    explicit FullscreenPlayerViewModel(QObject *parent = nullptr);
    ~FullscreenPlayerViewModel() override;

    UserContext *userContextObject() const;
    void setUserContextObject(UserContext *context);
    void setUserContext(UserContext *context);
    NowPlayingBarModel *player() const { return m_player; }
    QString panel() const;

    // Shows this panel ("lyrics" or "queue"), or hides the panel when it is the one shown.
    Q_INVOKABLE void togglePanel(const QString &panel);
    Q_INVOKABLE void close();
    Q_INVOKABLE void openAlbum();
    Q_INVOKABLE void openArtist(const QString &artistId = QString());

Q_SIGNALS:
    void userContextChanged();
    void panelChanged();

private:
    QPointer<UserContext> m_userContext;
    NowPlayingBarModel *m_player;
    QMetaObject::Connection m_panelConnection;
};

} // namespace lirra
