/*
 * Reads small files whole, replaces them through a temp file, and moves bad ones out of the way.
 * Write fills and flushes the temp file first and renames it last, so the real name changes in a
 * single step, after which the folder is synced. Read checks the size before it opens the file and
 * hands back content only when the whole read worked. SetAside picks a stamped name that is free,
 * renames the bad file to it, and then prunes older ones. The functions share no state beyond the
 * folder itself.
 */
#include "engine/platform/settings/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

namespace Engine {
namespace {

// Reads errno at the moment of the call, so it has to run before another system call can change
// it. Write therefore builds each message ahead of its clean-up calls.
std::string Errno(std::string_view what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// write() may take fewer bytes than it was offered, so this loops over the rest: if 4 of 10 bytes
// go out, data moves on by 4 and left becomes 6. Empty contents succeed without a single call.
bool WriteAll(int fd, std::string_view contents) {
    const char* data = contents.data();
    size_t left = contents.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            // A signal arrived before anything was written; data and left are unchanged, so the
            // same range is tried again.
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// Makes the rename itself durable; a folder that cannot be synced is not an error worth failing
// the save for (some file systems refuse it).
void SyncFolder(const std::filesystem::path& folder) {
    // An empty folder means the path was a bare file name, which lives in the current directory.
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The fields run from year to second at fixed width, so comparing two stamps as text compares them
// by time. The stamp holds no dash, which SetAsideOrder relies on.
std::string UtcStamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// Set-aside names sort by their stamp, then by the number added within one second.
std::pair<std::string, long> SetAsideOrder(const std::string& suffix) {
    // The first file of a second has no number and counts as 1; a suffix ending in "-12" gives 12.
    // Comparing numbers puts 12 after 9, where text order would put it before.
    size_t dash = suffix.find('-');
    if (dash == std::string::npos) return {suffix, 1};
    return {suffix.substr(0, dash), std::strtol(suffix.c_str() + dash + 1, nullptr, 10)};
}

// Removes all but the newest KeepSetAside files set aside for this one file. If the folder cannot
// be listed, nothing is found and nothing is removed.
void PruneSetAside(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    const std::string prefix = file.filename().string() + ".corrupt-";
    std::vector<std::pair<std::pair<std::string, long>, std::filesystem::path>> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::string name = entry.path().filename().string();
        if (name.starts_with(prefix))
            found.emplace_back(SetAsideOrder(name.substr(prefix.size())), entry.path());
    }
    if (found.size() <= AtomicFile::KeepSetAside) return;
    // Newest first, so the entries from index KeepSetAside on are the oldest: of 7 files, those at
    // 5 and 6 go.
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    for (size_t i = AtomicFile::KeepSetAside; i < found.size(); ++i)
        std::filesystem::remove(found[i].second, ec);
}

}  // namespace

// The suffix is added to the full path, which keeps the temp file in the same folder; rename()
// cannot move a file across file systems.
std::filesystem::path AtomicFile::TempPath(const std::filesystem::path& file) {
    std::filesystem::path temp = file;
    temp += ".tmp";
    return temp;
}

bool AtomicFile::Write(const std::filesystem::path& file, std::string_view contents, mode_t mode,
                       std::string& error) {
    std::error_code ec;
    std::filesystem::path folder = file.parent_path();
    if (!folder.empty()) {
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            error = "cannot create folder " + folder.string() + ": " + ec.message();
            return false;
        }
    }

    // A temp file left by a crash is simply overwritten.
    std::filesystem::path temp = TempPath(file);
    // O_NOFOLLOW makes the open fail if the temp name is a symbolic link, instead of writing to
    // whatever it points at.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0) {
        error = Errno("cannot open " + temp.string());
        return false;
    }
    // The mode given to open() is cut by the umask and ignored for a temp file that already
    // exists, so it is set again here, before any content goes in.
    bool ok = ::fchmod(fd, mode) == 0;
    if (!ok) error = Errno("cannot set permissions of " + temp.string());
    if (ok && !WriteAll(fd, contents)) {
        ok = false;
        error = Errno("cannot write " + temp.string());
    }
    // The data must reach the disk before the rename does; otherwise a crash could leave the real
    // name on an empty or partial file.
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        error = Errno("cannot flush " + temp.string());
    }
    // Runs after earlier failures too, so the descriptor is not leaked; testing ok last keeps the
    // first error message.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = Errno("cannot close " + temp.string());
    }
    if (ok && ::rename(temp.c_str(), file.c_str()) != 0) {
        ok = false;
        error = Errno("cannot rename " + temp.string() + " to " + file.string());
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    SyncFolder(folder);
    return true;
}

AtomicFile::ReadResult AtomicFile::Read(const std::filesystem::path& file, std::string& contents,
                                        std::string& error, size_t maxBytes) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        // ENOTDIR means a parent in the path is not a folder, so the file cannot exist either.
        if (errno == ENOENT || errno == ENOTDIR) return ReadResult::Missing;
        error = Errno("cannot inspect " + file.string());
        return ReadResult::Failed;
    }
    if (static_cast<uintmax_t>(info.st_size) > maxBytes) {
        error = file.string() + " holds " + std::to_string(info.st_size) + " bytes, more than " +
                std::to_string(maxBytes);
        return ReadResult::TooLarge;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = Errno("cannot open " + file.string());
        return ReadResult::Failed;
    }
    std::ostringstream buffer;
    // An empty file sets the fail bit on buffer, not the bad bit on in, so it still reads as Ok
    // with empty contents.
    buffer << in.rdbuf();
    if (in.bad()) {
        error = "cannot read " + file.string();
        return ReadResult::Failed;
    }
    contents = std::move(buffer).str();
    return ReadResult::Ok;
}

std::filesystem::path AtomicFile::SetAside(const std::filesystem::path& file) {
    std::filesystem::path base = file;
    base += ".corrupt-" + UtcStamp();
    // Two bad files within one second keep separate names, numbered past any kept one so a
    // newer file never takes the name of a pruned older one.
    const std::string baseName = base.filename().string();
    // Highest number already used for this stamp. None gives the plain name; the plain name alone
    // counts as 1 and gives "-2"; with "-5" present the next is "-6".
    long last = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(
             file.parent_path().empty() ? "." : file.parent_path(), ec)) {
        std::string name = entry.path().filename().string();
        if (name == baseName)
            last = std::max(last, 1L);
        else if (name.starts_with(baseName + "-"))
            last = std::max(last, std::strtol(name.c_str() + baseName.size() + 1, nullptr, 10));
    }
    std::filesystem::path target = base;
    if (last > 0) target += "-" + std::to_string(last + 1);
    // Pruning follows a successful rename, so the new file counts among those kept.
    if (::rename(file.c_str(), target.c_str()) != 0) return {};
    PruneSetAside(file);
    SyncFolder(file.parent_path());
    return target;
}

}  // namespace Engine
