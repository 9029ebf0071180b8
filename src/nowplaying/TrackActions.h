#pragma once

// The per-track actions the now-playing views share (the bar, the queue rows): the favourite
// flip through the session's per-item flags with the automatic download after an accepted
// mark, and opening a track's album or artist page on the router on screen. Failures reach
// the session's notices.

#include <QPointer>
#include <QString>

#include <QCoroTask>
#include <functional>

namespace lirra {

class UserContext;
struct TrackMetadata;

// Flips what the track shows; `title` names it in a failure notice.
void toggleTrackFavorite(UserContext *userCtx, const TrackMetadata &track, const QString &title);

// Fetches the item and pushes its page (album or artist) when a router is on screen;
// `done(opened)` follows, also after a failure.
QCoro::Task<void> openItemPage(QPointer<UserContext> userCtx, QString itemId, bool album, std::function<void(bool)> done);

} // namespace lirra
