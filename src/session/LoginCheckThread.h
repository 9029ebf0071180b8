#pragma once

// The start-up checks of the saved login (the custom headers and the token from the keyring,
// then the probe and the token check) run on a thread of their own, so that the keyring and the
// server answer while the main thread loads the window. Only values cross: the thread reads and
// asks, the caller's thread opens the session.
//
// One thread serves the whole run and stays until the application object goes: the keyring
// library keeps its connection bound to the thread that first used it.

#include "AppContext.h"

#include <QCoroTask>

namespace lirra {

class LoginCheckThread
{
public:
    // AppContext::checkLogin on the thread, after the custom headers are read there (the probe
    // carries them, and a lookup on that thread must not wait for a busy main thread). Called on
    // the main thread; resumes there, from its event loop.
    static QCoro::Task<LoginCheck> check(LocalStorage::LoginConfig login, ClientConfiguration config);
};

} // namespace lirra
