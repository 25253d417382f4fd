#pragma once
// The ids of the news the player has seen, kept in the stored setting "SeenNewsID" as the
// JSON object {"id": [ids]}. A stored text that is not such an object reads as no ids.

#include <string>
#include <vector>

namespace Corvane::Menu {

struct SeenNews {
    static constexpr const char* Key = "SeenNewsID";

    std::vector<int> id;

    static SeenNews Load();
    void Save() const;
    static SeenNews FromJson(const std::string& text);
    std::string ToJson() const;
    bool Contains(int newsId) const;
    // Some id of the configuration is missing here.
    bool HasUnread(const std::vector<int>& allNewsId) const;
};

}  // namespace Corvane::Menu
