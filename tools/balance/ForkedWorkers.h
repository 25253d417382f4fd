#pragma once
// Runs a share of a batch of headless matches in each of several worker processes (each with
// stored settings of its own, so no two share a learning store or a settings folder). Every
// worker writes its results to files of its own in a fresh folder; once every worker has
// ended, they are read back in worker order and the folder is removed.

#include <cstddef>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace Balance {

class ForkedWorkers {
  public:
    using Work = std::function<bool(size_t worker, std::vector<std::ofstream>& out)>;
    using Read = std::function<void(size_t worker, std::vector<std::ifstream>& in)>;

    // Each worker gets `streams` files; work returns false when it failed. The error, empty
    // when every worker succeeded (read is called for those that did).
    static std::string Run(size_t workers, size_t streams, const Work& work, const Read& read);
};

}  // namespace Balance
