#pragma once

// The session's channel for failures the user must hear about: a favourite that did not stick,
// a tile or row action whose fetch failed, a download that could not start, playback held because
// the server stopped answering. Actions post a sentence; the main page shows it (NoticeFeed,
// NoticeToast.qml) and it goes to the log too.
// One per UserContext, created on first use as the context's child.

#include <QObject>
#include <QString>
#include <exception>

namespace lirra {

class UserContext;

class ActionNotices : public QObject
{
    Q_OBJECT
public:
    // The context's channel; nothing without a context.
    static ActionNotices *of(UserContext *userCtx);

    void post(const QString &message);
    // A sentence that tells what was done (a removal that went through); shown as news, not as
    // a failure.
    void postInfo(const QString &message);
    // post(what + ": " + the error's user-facing text).
    void postFailure(const QString &what, std::exception_ptr error);
    static void postFailure(UserContext *userCtx, const QString &what, std::exception_ptr error);

    // A lirra::Error's message, else a generic sentence.
    static QString errorText(std::exception_ptr error);

Q_SIGNALS:
    void posted(const QString &message);
    // Right after the posted failure: the server no longer accepts the session's sign-in.
    void signInRejected();
    void informed(const QString &message);

private:
    explicit ActionNotices(UserContext *parent);
};

} // namespace lirra
