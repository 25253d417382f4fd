/*
 * Keeps RSA signing keys in age order, signs with the newest and publishes all of them for
 * verification. Construction loads any key files, adds a key if there is none or the newest is too
 * old, drops outlived ones and publishes the rest. Current repeats the age checks on every call,
 * so rotation needs no timer. The private steps expect _mutex to be held once other threads can
 * reach the ring; readers use the shared published set and do not take that lock.
 */
#include "services/identity/SigningKeyRing.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "common/auth/KeySet.h"
#include "engine/core/Log.h"

namespace Services::Identity {

namespace fs = std::filesystem;

namespace {

constexpr const char* KeyFileSuffix = ".key.pem";

// Key files are named "<created unix seconds>-<kid>.key.pem".
bool ParseName(const std::string& name, int64_t& createdAt, std::string& kid) {
    if (name.size() <= std::string(KeyFileSuffix).size() || !name.ends_with(KeyFileSuffix))
        return false;
    std::string stem = name.substr(0, name.size() - std::string(KeyFileSuffix).size());
    // Only the first dash splits, so a kid may hold dashes itself: "1700000000-a-b.key.pem" gives
    // 1700000000 and "a-b".
    size_t dash = stem.find('-');
    if (dash == std::string::npos || dash == 0) return false;
    try {
        createdAt = std::stoll(stem.substr(0, dash));
    } catch (...) {
        return false;
    }
    kid = stem.substr(dash + 1);
    return !kid.empty();
}

void WritePrivate(const fs::path& path, const std::string& text) {
    fs::path temp = path;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            throw std::runtime_error("cannot write signing key in " + path.parent_path().string());
        // Access is narrowed while the file is still empty, so the key text is never on disk under
        // wider permissions.
        fs::permissions(temp, fs::perms::owner_read | fs::perms::owner_write,
                        fs::perm_options::replace);
        out << text;
        if (!out.flush()) throw std::runtime_error("cannot write signing key");
    }
    // The stream is closed by now, and the rename stays within one folder, so a reader sees a
    // whole key file or none. A leftover ".tmp" fails ParseName's suffix check and is not loaded.
    fs::rename(temp, path);
}

}  // namespace

SigningKeyRing::SigningKeyRing(SigningKeyOptions options) : _options(std::move(options)) {
    if (!_options.clock) _options.clock = Auth::SystemUnixSeconds;
    std::lock_guard lock(_mutex);
    if (!_options.folder.empty()) Load();
    int64_t now = _options.clock();
    // With the default of 604800 seconds, a key made at 1000 is replaced from 605800 on. From here
    // on _entries is never empty, which Current relies on when it calls back().
    if (_entries.empty() || now - _entries.back().createdAt >= _options.rotateAfterSeconds)
        AddNewKey(now);
    DropRetired(now);
    Publish();
}

void SigningKeyRing::Load() {
    fs::path folder(_options.folder);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
        throw std::runtime_error("cannot make key folder " + folder.string() + ": " + ec.message());
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
    for (const auto& file : fs::directory_iterator(folder)) {
        int64_t createdAt = 0;
        std::string kid;
        if (!file.is_regular_file() || !ParseName(file.path().filename().string(), createdAt, kid))
            continue;
        std::ifstream in(file.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        auto key = Auth::RsaKey::FromPem(text.str());
        if (!key || !key->HasPrivate())
            throw std::runtime_error("signing key file is not a private RSA key: " +
                                     file.path().filename().string());
        _entries.push_back({kid, createdAt, *key});
    }
    // Directory order is unspecified, while the rest of the class takes back() as the newest key
    // and the front as the oldest.
    std::sort(_entries.begin(), _entries.end(),
              [](const Entry& a, const Entry& b) { return a.createdAt < b.createdAt; });
}

void SigningKeyRing::AddNewKey(int64_t now) {
    // Never older than the newest key, so the order of signing stays the order of the files.
    if (!_entries.empty()) now = std::max(now, _entries.back().createdAt);
    Auth::RsaKey key = Auth::RsaKey::Generate(_options.bits);
    std::string kid = Auth::KeySet::Thumbprint(key);
    // The file is written before the entry is added, so if writing throws, the ring still signs
    // with the previous key and no token depends on an unsaved one.
    if (!_options.folder.empty())
        WritePrivate(fs::path(_options.folder) / (std::to_string(now) + "-" + kid + KeyFileSuffix),
                     key.PrivatePem());
    _entries.push_back({kid, now, key});
    Engine::Log::Info("identity: signing key " + kid + " in use");
}

// Entry 0 was replaced when entry 1 was made, so its retention counts from entry 1's creation.
// With retainSeconds 3900 and a successor made at 605800, it goes at 609700. The last entry always
// stays.
void SigningKeyRing::DropRetired(int64_t now) {
    // A key is replaced when its successor is made; it is dropped once the last token it
    // signed can no longer be live.
    while (_entries.size() > 1 && now - _entries[1].createdAt >= _options.retainSeconds) {
        if (!_options.folder.empty()) {
            std::error_code ec;
            fs::remove(fs::path(_options.folder) / (std::to_string(_entries[0].createdAt) + "-" +
                                                    _entries[0].kid + KeyFileSuffix),
                       ec);
        }
        _entries.erase(_entries.begin());
    }
}

void SigningKeyRing::Publish() {
    Auth::KeySet set;
    for (auto it = _entries.rbegin(); it != _entries.rend(); ++it)
        set.Add(it->kid, it->key);
    // The contents are swapped inside the same shared object, so holders of Published() see the
    // new keys without fetching the pointer again.
    _published->Replace(std::move(set));
}

SigningKeyRing::Signer SigningKeyRing::Current() {
    std::lock_guard lock(_mutex);
    int64_t now = _options.clock();
    bool changed = false;
    if (now - _entries.back().createdAt >= _options.rotateAfterSeconds) {
        AddNewKey(now);
        changed = true;
    }
    size_t before = _entries.size();
    DropRetired(now);
    if (changed || before != _entries.size()) Publish();
    return {_entries.back().kid, _entries.back().key};
}

void SigningKeyRing::Rotate() {
    std::lock_guard lock(_mutex);
    int64_t now = _options.clock();
    AddNewKey(now);
    DropRetired(now);
    Publish();
}

}  // namespace Services::Identity
