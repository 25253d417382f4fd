#pragma once
// One chest of the configuration's chest catalogue: its shown name, coin range, guaranteed
// cards and unlock time. The client attaches the chest's icon group on first lookup; that
// attachment never travels as JSON.

#include <string>

#include "common/records/JsonRecord.h"
#include "common/records/SharedTypes.h"

namespace Corvane::Core {

struct ChestIconGroup;  // the icon tables' entry for a chest type

struct ChestGameInfo {
    ChestType chest_type = ChestType::Wooden;
    std::string chest_name;
    int min_gold = 0;
    int max_gold = 0;
    int guarantee_rare_num = 0;
    int guarantee_epic_num = 0;
    int total_items = 0;
    int unlock_time = 0;  // seconds

    // Not owned: the icon tables live for the whole run.
    const ChestIconGroup* chestIcons = nullptr;

    bool operator==(const ChestGameInfo&) const = default;

    template <class A, class R>
    static void Fields(A& a, R& r) {
        a("chest_type", r.chest_type, KeyField);
        a("chest_name", r.chest_name);
        a("min_gold", r.min_gold);
        a("max_gold", r.max_gold);
        a("guarantee_rare_num", r.guarantee_rare_num);
        a("guarantee_epic_num", r.guarantee_epic_num);
        a("total_items", r.total_items);
        a("unlock_time", r.unlock_time);
    }
};

}  // namespace Corvane::Core
