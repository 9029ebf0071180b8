#include "ActionNotices.h"

#include "api/NetworkError.h"

#include "api/LirraError.h"
#include "playback/PlaybackEngine.h"
#include "session/UserContext.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcActionNotices, "lirra.components.ActionNotices")

namespace lirra {

ActionNotices::ActionNotices(UserContext *parent)
    : QObject(parent)
{
    // Playback that stops for a reason of its own (the server is gone) says so here too.
    connect(&parent->engine(), &PlaybackEngine::playbackNotice, this, &ActionNotices::post);
}

ActionNotices *ActionNotices::of(UserContext *userCtx)
{
    if (!userCtx)
        return nullptr;
    if (auto *existing = userCtx->findChild<ActionNotices *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new ActionNotices(userCtx);
}

void ActionNotices::post(const QString &message)
{
    qCWarning(lcActionNotices).noquote() << message;
    Q_EMIT posted(message);
}

void ActionNotices::postInfo(const QString &message)
{
    qCInfo(lcActionNotices).noquote() << message;
    Q_EMIT informed(message);
}

void ActionNotices::postFailure(const QString &what, std::exception_ptr error)
{
    post(QStringLiteral("%1: %2").arg(what, errorText(error)));
    if (isSignInRejected(error))
        Q_EMIT signInRejected();
}

void ActionNotices::postFailure(UserContext *userCtx, const QString &what, std::exception_ptr error)
{
    if (ActionNotices *notices = of(userCtx))
        notices->postFailure(what, error);
    else
        qCWarning(lcActionNotices).noquote() << what << errorText(error);
}

QString ActionNotices::errorText(std::exception_ptr error)
{
    return lirra::errorText(error);
}

} // namespace lirra
