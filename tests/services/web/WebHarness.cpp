#include <gtest/gtest.h>

#include "tests/services/web/WebHarness.h"

#include <fstream>
#include <sstream>

#include "common/auth/Jwt.h"
#include "common/auth/RsaKey.h"
#include "engine/platform/crypto/Base64.h"
#include "engine/platform/crypto/Sha256.h"
#include "game/backend/api/Cryptography.h"
#include "services/http/FormData.h"
#include "services/web/SecretFile.h"

namespace Services::Web::Testing {

namespace {

const Auth::RsaKey& TrustedKey() {
    static const Auth::RsaKey key = Auth::RsaKey::Generate(2048);
    return key;
}

const Auth::RsaKey& ForeignKey() {
    static const Auth::RsaKey key = Auth::RsaKey::Generate(2048);
    return key;
}

std::string Bool(bool value) {
    return value ? "True" : "False";
}

}  // namespace

WebHarness::WebHarness(StoreKind kind, std::string databaseUrl,
                       std::shared_ptr<const Mirefall::Replay::IMatchResimulator> resimulator)
    : _databaseUrl(std::move(databaseUrl)) {
    if (_databaseUrl.empty()) _databaseUrl = Store::Testing::FreshStoreUrl(kind, _folder, _error);
    if (_databaseUrl.empty()) return;
    Auth::KeySet set;
    set.Add("test-key", TrustedKey());
    _keys = std::make_shared<Auth::SharedKeySet>(std::move(set));
    WebServerOptions options;
    options.port = 0;
    options.threads = 4;
    options.dataFolder = _folder.path() + "/data";
    options.databaseUrl = _databaseUrl;
    options.identityKeys = _keys;
    options.authHeaderValue = kAuthValue;
    options.logRequests = false;
    options.resimulator = std::move(resimulator);
    options.clock = [this] { return _now.load(); };
    // Settings written by a test are seen by the next request.
    options.settingsCache = std::chrono::milliseconds(0);
    // One score key for the whole program: making a key per test would cost more than the test.
    static const std::string scoreKey = Auth::RsaKey::Generate(2048).PrivatePem();
    if (!SecretFile::Write(options.dataFolder + "/score_key.pem", scoreKey, _error)) return;
    _server = std::make_unique<WebServer>(options);
    if (!_server->Start(_error)) return;
    std::ifstream in(options.dataFolder + "/score_key.pub.pem");
    std::stringstream pem;
    pem << in.rdbuf();
    _publicPem = pem.str();
    _client = std::make_unique<Http::BlockingHttpClient>(_server->port());
}

WebHarness::~WebHarness() {
    _client.reset();
    if (_server) _server->Stop();
}

std::string WebHarness::IdToken(const std::string& subject, int64_t now, int64_t lifetime,
                                const std::string& audience, bool trustedKey) {
    Json claims = {
        {"iss", "mirefall-identity"}, {"aud", audience},           {"sub", subject}, {"iat", now},
        {"exp", now + lifetime},      {"provider_id", "anonymous"}};
    return Auth::SignJwt(trustedKey ? TrustedKey() : ForeignKey(), "test-key", claims);
}

namespace {

Reply PostOn(Http::BlockingHttpClient& client, const std::string& path, const Fields& fields,
             const Fields& headers) {
    Http::FormData form;
    for (const auto& [name, value] : fields)
        form.Add(name, value);
    auto reply = client.Post(path, form.ToText(), headers);
    Reply out;
    if (!reply) return out;
    out.http = reply->status;
    out.body = Json::parse(reply->body, nullptr, false);
    return out;
}

Fields WithCommonFields(Fields fields, const std::string& token) {
    if (!token.empty()) fields.emplace_back("token", token);
    fields.insert(fields.end(), {{"country", "USA"},
                                 {"device_model", WebHarness::kDeviceModel},
                                 {"language", "English"},
                                 {"version", "0.1.0"},
                                 {"platform", "LinuxPlayer"}});
    return fields;
}

}  // namespace

Reply WebHarness::Post(const std::string& path, const Fields& fields, const Fields& headers) {
    return PostOn(*_client, path, fields, headers);
}

Reply WebHarness::Call(const std::string& path, const std::string& token, Fields fields,
                       const Fields& headers) {
    return PostOn(*_client, path, WithCommonFields(std::move(fields), token), headers);
}

Reply WebHarness::CallOn(Http::BlockingHttpClient& client, const std::string& path,
                         const std::string& token, Fields fields, const Fields& headers) {
    return PostOn(client, path, WithCommonFields(std::move(fields), token), headers);
}

std::string WebHarness::Register(const std::string& subject) {
    Reply reply = Call("/account_register", "", {{"firebaseAsyncToken", IdToken(subject, now())}});
    EXPECT_EQ(reply.status(), 200) << reply.body.dump();
    return reply.body["data"].value("token", std::string());
}

int64_t WebHarness::AccountId(const std::string& token) {
    auto rows = db().Query("SELECT account_id FROM game_tokens WHERE token_hash = ?",
                           {Engine::Sha256::Hex(token)});
    return rows.Empty() ? 0 : rows.rows[0].Int(0);
}

Json WebHarness::Account(const std::string& token) {
    Reply reply = Call("/account_detail", token);
    EXPECT_EQ(reply.status(), 200) << reply.body.dump();
    return reply.body["data"];
}

std::string WebHarness::Veteran(const std::string& subject, const std::string& name,
                                int64_t trophies) {
    std::string token = Register(subject);
    EXPECT_EQ(Call("/update_profile_name", token, {{"name", name}}).status(), 200);
    db().Query("UPDATE accounts SET tutorial_phase = -1, trophies = ? WHERE id = ?",
               {trophies, AccountId(token)});
    return token;
}

Fields WebHarness::UploadFields(const std::string& token, const Upload& upload) const {
    // The texts the client builds, sealed by the client's own encryption code.
    std::string values =
        "&is_win=" + Bool(upload.isWin) + "&my_occult_destroy=" + std::to_string(upload.myOccult) +
        "&opp_occult_destroy=" + std::to_string(upload.oppOccult) +
        "&ghost_killed=0&ghost_summon=0&bot_trophy=" + std::to_string(upload.botTrophy);
    Corvane::SDK::Cryptography cryptography;
    EXPECT_TRUE(cryptography.LoadKey(_publicPem));
    auto form =
        cryptography.EncryptForm("token=" + token + values + "&device_model=" + kDeviceModel,
                                 values, "version=0.1.0&platform=editor");
    EXPECT_TRUE(form.has_value());
    Fields fields;
    if (form) fields = form->fields();
    fields.insert(fields.end(), {{"json", ""}, {"opponent_dc", Bool(upload.oppDc)}});
    return fields;
}

std::string WebHarness::Seal(const std::string& text) const {
    Corvane::SDK::Cryptography cryptography;
    EXPECT_TRUE(cryptography.LoadKey(_publicPem));
    return cryptography.DoEncrypt(text).value_or("");
}

Reply WebHarness::UploadScore(const std::string& token, const Upload& upload, const Fields& extra) {
    Fields fields = UploadFields(token, upload);
    fields.insert(fields.end(), extra.begin(), extra.end());
    return Call("/upload_score", token, fields,
                {{"X-Corvane-Auth", Engine::Base64::Encode(kAuthValue)}});
}

int WebHarness::StartBotMatch(const std::string& token, const std::string& room,
                              std::optional<int> seed) {
    Reply created = Call("/create_match", token, {{"photon_id", room}});
    EXPECT_EQ(created.status(), 200) << created.body.dump();
    if (seed)
        db().Transact([&](Store::Connection& c) {
            EXPECT_EQ(c.Execute("UPDATE match_bot_seeds SET seed = ? WHERE match_id = (SELECT "
                                "MAX(id) FROM matches WHERE room = ?)",
                                {int64_t{*seed}, room})
                          .changes,
                      1);
        });
    EXPECT_EQ(Call("/start_match", token, {{"photon_id", room}}).status(), 200);
    return created.body["data"]["botDetails"].value("botTrophy", -1);
}

}  // namespace Services::Web::Testing
