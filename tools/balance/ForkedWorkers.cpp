/*
 * Forks one child per worker, waits for all of them, and then passes the files of the successful
 * ones to the caller's reader in the parent. Results travel through files because whatever a child
 * changes in memory stays in the child.
 */
#include "tools/balance/ForkedWorkers.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace Balance {

std::string ForkedWorkers::Run(size_t workers, size_t streams, const Work& work, const Read& read) {
    std::error_code ec;
    std::filesystem::path folder =
        std::filesystem::temp_directory_path(ec) / "mirefall-balance-XXXXXX";
    // mkdtemp writes the final name over the X's, so it needs a mutable copy.
    std::string pattern = folder.string();
    if (ec || !mkdtemp(pattern.data())) return "cannot make a folder for the workers' results";
    folder = pattern;
    auto file = [&](size_t w, size_t s) {
        return folder / ("worker-" + std::to_string(w) + "-" + std::to_string(s));
    };

    std::string error;
    // Text still buffered at the fork would be copied into each child and written again.
    std::fflush(nullptr);
    std::vector<pid_t> children;
    for (size_t w = 0; w < workers; ++w) {
        pid_t pid = fork();
        if (pid < 0) {
            error = "cannot start a worker process";
            // Workers already started are still waited for and read below.
            break;
        }
        if (pid == 0) {
            int status = 0;
            try {
                std::vector<std::ofstream> out;
                for (size_t s = 0; s < streams; ++s)
                    out.emplace_back(file(w, s), std::ios::binary);
                bool ok = work(w, out);
                // Closing writes out the last buffered bytes, so a full disk shows up here.
                for (auto& o : out) {
                    o.close();
                    ok = ok && !o.fail();
                }
                status = ok ? 0 : 1;
            } catch (...) {
                status = 1;
            }
            std::fflush(nullptr);
            // Skips the exit handlers and static destructors inherited from the parent.
            _exit(status);
        }
        children.push_back(pid);
    }
    std::vector<bool> succeeded(children.size(), false);
    for (size_t w = 0; w < children.size(); ++w) {
        int status = 0;
        if (waitpid(children[w], &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            error = "worker " + std::to_string(w) + " failed";
        else
            succeeded[w] = true;
    }
    for (size_t w = 0; w < children.size(); ++w) {
        if (!succeeded[w]) continue;
        std::vector<std::ifstream> in;
        for (size_t s = 0; s < streams; ++s)
            in.emplace_back(file(w, s), std::ios::binary);
        read(w, in);
    }
    std::filesystem::remove_all(folder, ec);
    return error;
}

}  // namespace Balance
