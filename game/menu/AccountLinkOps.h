#pragma once
// What the settings popup needs of the account and the identity providers, as plain
// functions: the game's are the account manager's and the identity manager's (Default), tests
// put their own in.

#include <functional>

#include "common/records/GenericJson.h"
#include "common/records/SharedTypes.h"

namespace Corvane::Menu {

struct AccountLinkOps {
    using Callback = std::function<void(const Core::GenericJson&)>;

    std::function<void(Core::LoginAuthProvider, Callback)> link;
    std::function<void(Core::LoginAuthProvider, Callback)> unlink;
    // Linked on the sign-in side.
    std::function<bool(Core::LoginAuthProvider)> isLinked;
    std::function<bool()> hasSignInUser;
    std::function<bool()> facebookInitialised;
    std::function<void()> facebookLogOut;
    std::function<void()> googleSignOut;
    bool isIPhone = false;
    bool appleSupported = false;

    static AccountLinkOps Default();
};

}  // namespace Corvane::Menu
