#pragma once
// A web service on loopback for the client's tests: it trusts the test's own identity key,
// keeps its data in the given folder, and the client's settings are pointed at it.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "common/auth/KeySet.h"
#include "common/auth/RsaKey.h"
#include "common/auth/SharedKeySet.h"
#include "common/replay/IMatchResimulator.h"
#include "game/backend/api/CorvaneSettings.h"
#include "services/web/WebServer.h"

namespace BackendRig {

struct LocalWebService {
    static constexpr const char* AuthValue = "web-test-secret";

    // Null (with the test failed) when the service cannot start.
    static std::unique_ptr<Services::Web::WebServer> Start(const std::string& dataFolder,
                                                           const Auth::RsaKey& identityKey,
                                                           std::function<int64_t()> clock = {}) {
        Auth::KeySet keys;
        keys.Add("kid-1", identityKey);
        return Start(dataFolder, std::make_shared<Auth::SharedKeySet>(std::move(keys)),
                     std::move(clock));
    }
    // Trusting the keys an identity service publishes; with a `resimulator` it checks bot
    // matches' records and issues their seeds.
    static std::unique_ptr<Services::Web::WebServer> Start(
        const std::string& dataFolder, std::shared_ptr<Auth::SharedKeySet> identityKeys,
        std::function<int64_t()> clock = {},
        std::shared_ptr<const Mirefall::Replay::IMatchResimulator> resimulator = nullptr) {
        Services::Web::WebServerOptions options;
        options.dataFolder = dataFolder;
        options.identityKeys = std::move(identityKeys);
        options.authHeaderValue = AuthValue;
        options.logRequests = false;
        options.threads = 2;
        if (clock) options.clock = std::move(clock);
        options.resimulator = std::move(resimulator);
        auto web = std::make_unique<Services::Web::WebServer>(options);
        std::string error;
        if (!web->Start(error)) {
            ADD_FAILURE() << error;
            return nullptr;
        }
        Corvane::SDK::CorvaneSettings s;
        s.UseServices("http://127.0.0.1:" + std::to_string(web->port()));
        s.authKey = "X-Corvane-Auth";
        s.authVal = AuthValue;
        s.scoreKeyFile = dataFolder + "/score_key.pub.pem";
        Corvane::SDK::CorvaneSettings::Install(s);
        return web;
    }
};

}  // namespace BackendRig
