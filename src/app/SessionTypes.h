#pragma once

// The session and playback objects come from libraries without Qt Quick. These declarations
// make their types known to QML and its tools, so a view model's `userContext` or `engine`
// takes only an object of that type (a wrong one is an error, not a silent null) and the
// views' bindings to their properties are checked. QML never creates them, except the sign-in
// pages' view models.

#include "playback/PlaybackEngine.h"
#include "session/AppContext.h"
#include "session/PagedListLoader.h"
#include "session/Router.h"
#include "session/StoredSettings.h"
#include "session/UserContext.h"
#include "session/signin/LoginConfigPageViewModel.h"
#include "session/signin/LoginPageViewModel.h"

#include <QtQml/qqmlregistration.h>

namespace lirra::qmltypes {

struct ForeignAppContext
{
    Q_GADGET
    QML_FOREIGN(lirra::AppContext)
    QML_NAMED_ELEMENT(AppContext)
    QML_UNCREATABLE("The application makes the one AppContext.")
};

struct ForeignUserContext
{
    Q_GADGET
    QML_FOREIGN(lirra::UserContext)
    QML_NAMED_ELEMENT(UserContext)
    QML_UNCREATABLE("The main page makes a UserContext for each session.")
};

struct ForeignRouter
{
    Q_GADGET
    QML_FOREIGN(lirra::Router)
    QML_NAMED_ELEMENT(Router)
    QML_UNCREATABLE("Each section of the main page owns its Router.")
};

struct ForeignStoredSettings
{
    Q_GADGET
    QML_FOREIGN(lirra::StoredSettings)
    QML_NAMED_ELEMENT(StoredSettings)
    QML_UNCREATABLE("Settings come from the AppContext or the UserContext.")
};

struct ForeignPlaybackEngine
{
    Q_GADGET
    QML_FOREIGN(lirra::PlaybackEngine)
    QML_NAMED_ELEMENT(PlaybackEngine)
    QML_UNCREATABLE("The UserContext holds the one PlaybackEngine.")
};

struct ForeignPagedListLoader
{
    Q_GADGET
    QML_FOREIGN(lirra::PagedListLoaderBase)
    QML_NAMED_ELEMENT(PagedListLoader)
    QML_UNCREATABLE("A page's view model owns its loader.")
};

// The sign-in pages make their own view models.
struct ForeignLoginPageViewModel
{
    Q_GADGET
    QML_FOREIGN(lirra::LoginPageViewModel)
    QML_NAMED_ELEMENT(LoginPageViewModel)
};

struct ForeignLoginConfigPageViewModel
{
    Q_GADGET
    QML_FOREIGN(lirra::LoginConfigPageViewModel)
    QML_NAMED_ELEMENT(LoginConfigPageViewModel)
};

} // namespace lirra::qmltypes
