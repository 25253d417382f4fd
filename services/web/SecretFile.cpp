/*
 * Reads and writes small files under strict permissions. Both write methods go through
 * WriteWithMode, which fills a temporary file beside the target and renames it over the target.
 * ReadOrCreateRandom builds on Read and Write, so a value it creates passes the permission check
 * on the next start.
 */
#include "services/web/SecretFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/auth/Crypto.h"

namespace Services::Web {

namespace fs = std::filesystem;

std::optional<std::string> SecretFile::Read(const std::string& path, std::string& error) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        error = "missing " + path;
        return std::nullopt;
    }
    // Any group or other bit refuses the file, even execute: 0640 fails, 0600 and 0400 pass.
    if (info.st_mode & (S_IRWXG | S_IRWXO)) {
        error = path + " may be read by others; make it readable by its owner only (chmod 600)";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    return text.str();
}

static bool WriteWithMode(const std::string& path, const std::string& content, mode_t mode,
                          std::string& error) {
    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    std::string temporary = path + ".new";
    // The mode given to open counts only for a new file and is cut by the umask. The fchmod after
    // it also corrects a leftover .new file.
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
    if (fd < 0) {
        error = "cannot write " + path;
        return false;
    }
    ::fchmod(fd, mode);
    bool ok = ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
    // The content must reach the disk before the rename, or a crash could leave the final name on
    // an incomplete file.
    ok = ::fsync(fd) == 0 && ok;
    ::close(fd);
    // Renamed into place so a crash never leaves half a key behind.
    if (!ok || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool SecretFile::Write(const std::string& path, const std::string& content, std::string& error) {
    return WriteWithMode(path, content, 0600, error);
}

bool SecretFile::WritePublic(const std::string& path, const std::string& content,
                             std::string& error) {
    return WriteWithMode(path, content, 0644, error);
}

std::optional<std::string> SecretFile::ReadOrCreateRandom(const std::string& path,
                                                          std::string& error) {
    // A file that exists but cannot be read gives nothing; it is not overwritten with a new value.
    if (fs::exists(path)) {
        auto text = Read(path, error);
        // Line ends left by an editor are not part of the value.
        if (text)
            while (!text->empty() && (text->back() == '\n' || text->back() == '\r'))
                text->pop_back();
        return text;
    }
    std::string value = Auth::RandomToken(24);
    if (!Write(path, value, error)) return std::nullopt;
    return value;
}

}  // namespace Services::Web
