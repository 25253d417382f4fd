/*
 * Exercises the JSON record reader and writer through small structs made for the purpose. A struct
 * lists its members in a static Fields template, and that one list serves both reading and
 * writing. An unreadable member keeps its default and leaves a warning that starts with its path,
 * while an unreadable list entry is dropped and its neighbours stay. Text that cannot be parsed,
 * or whose top is no object, fails as a whole with an error instead.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/records/DataFiles.h"
#include "common/records/GameConfiguration.h"
#include "common/records/JsonRecord.h"
#include "common/records/RecordEnums.h"
#include "common/records/SharedTypes.h"

using namespace Corvane::Core;

namespace {

// The nested record, which Sample holds as a plain member, in a list and as an optional. Fields
// deduces the record type R, so it can take a const record as well as a mutable one.
struct Inner {
    int count = 0;
    template <class A, class R>
    static void Fields(A& a, R& r) {
        a("count", r.count);
    }
};

// Exercises every kind of member and both hooks.
struct Sample {
    // Defaults other than zero, as here and for ratio and text, let a test tell a kept default
    // from a value that was read as zero or empty.
    int number = 7;
    int64_t big = 0;
    float ratio = 0.5f;
    double seconds = 0;
    bool flag = false;
    std::string text = "keep";
    WeaponType weapon = WeaponType::Default;
    GamePlayActionType action = GamePlayActionType::None;
    std::vector<int> numbers;
    std::vector<Inner> inners;
    Inner inner;
    std::optional<Inner> maybe;
    int quantity = 0;

    // Runs once the members are read, so it sees the final quantity: -5 becomes 0 and 6 stays 6.
    void AfterRead() { quantity = quantity < 0 ? 0 : quantity; }
    // Adds a key that differs from the member's own only in its capital, so the output holds both.
    // Reading it back is unambiguous because the exact spelling wins.
    void AfterWrite(Json& out) const { out["Quantity"] = quantity; }

    template <class A, class R>
    static void Fields(A& a, R& r) {
        a("number", r.number);
        a("big", r.big);
        a("ratio", r.ratio);
        a("seconds", r.seconds);
        a("flag", r.flag);
        a("text", r.text);
        a("weapon", r.weapon);
        // The option puts the enumerator's name into the output; weapon, without it, is written as
        // a number.
        a("action", r.action, WriteAsName);
        a("numbers", r.numbers);
        a("inners", r.inners);
        a("inner", r.inner);
        a("maybe", r.maybe);
        a("quantity", r.quantity);
    }
};

// A record whose weaponType identifies it. KeyField makes a list drop an entry when that key is
// present but unreadable, since falling back to Default would pass the entry off as a genuine
// Default one.
struct Keyed {
    WeaponType weaponType = WeaponType::Default;
    int value = 0;
    template <class A, class R>
    static void Fields(A& a, R& r) {
        a("weaponType", r.weaponType, KeyField);
        a("value", r.value);
    }
};

struct KeyedList {
    std::vector<Keyed> entries;
    template <class A, class R>
    static void Fields(A& a, R& r) {
        a("entries", r.entries);
    }
};

// Reads a Sample and records a failure if the text is refused, then goes on with a default Sample
// so that callers can compare members directly. A list passed for the warnings is overwritten, not
// added to.
Sample Read(const std::string& text, std::vector<std::string>* warnings = nullptr) {
    auto result = ReadRecordText<Sample>(text);
    EXPECT_TRUE(result.ok()) << result.error;
    if (warnings) *warnings = result.warnings;
    return result.value.value_or(Sample{});
}

// True if at least one line contains part. It suits cases where one bad entry gives several
// warnings, as their number and order then do not matter.
bool AnyContains(const std::vector<std::string>& lines, const std::string& part) {
    for (const auto& l : lines)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

TEST(JsonRecordTest, ExactKeyWinsOverCaseInsensitiveMatch) {
    // Both keys match the member when case is ignored; the exact one gives 10 although it stands
    // second.
    EXPECT_EQ(Read(R"({"NUMBER": 20, "number": 10})").number, 10);
    EXPECT_EQ(Read(R"({"Number": 3})").number, 3);
    EXPECT_EQ(Read(R"({"nUmBeR": 4})").number, 4);
}

TEST(JsonRecordTest, MissingNullAndUnknownKeysKeepDefaults) {
    std::vector<std::string> warnings;
    // A null counts as an absent key and a key that no member claims is passed over, so neither
    // leaves a warning.
    Sample s = Read(R"({"text": null, "somethingNew": [1, 2], "inner": null})", &warnings);
    EXPECT_EQ(s.number, 7);
    EXPECT_EQ(s.text, "keep");
    EXPECT_FLOAT_EQ(s.ratio, 0.5f);
    EXPECT_TRUE(s.numbers.empty());
    EXPECT_FALSE(s.maybe.has_value());
    EXPECT_TRUE(warnings.empty());
}

// A weapon value as raw JSON, with its quotes if it is a string, and the enumerator it must
// become.
struct EnumCase {
    const char* json;
    WeaponType expected;
};

TEST(JsonRecordTest, EnumerationsByNumberOrName) {
    // A quoted number still counts as a number and 5.0 as a whole one, so the string 9 gives
    // DualShot and 5.0 gives LaserBeam.
    const EnumCase cases[] = {
        {"4", WeaponType::EctoBlast},
        {"\"EctoBlast\"", WeaponType::EctoBlast},
        {"\"ectoblast\"", WeaponType::EctoBlast},
        {"\"9\"", WeaponType::DualShot},
        {"0", WeaponType::Default},
        {"5.0", WeaponType::LaserBeam},
    };
    for (const auto& c : cases) {
        std::vector<std::string> warnings;
        Sample s = Read(std::string(R"({"weapon": )") + c.json + "}", &warnings);
        EXPECT_EQ(s.weapon, c.expected) << c.json;
        EXPECT_TRUE(warnings.empty()) << c.json;
    }
}

TEST(JsonRecordTest, UnknownEnumNumberIsKeptButUnknownNameIsRefused) {
    // A number outside the enumeration can still be stored in the member, and EnumName then falls
    // back to its digits. An unknown name has no number to store, so it is refused below.
    EXPECT_EQ(static_cast<int>(Read(R"({"weapon": 42})").weapon), 42);
    EXPECT_EQ(EnumName(static_cast<WeaponType>(42)), "42");

    std::vector<std::string> warnings;
    Sample s = Read(R"({"weapon": "Bazooka"})", &warnings);
    EXPECT_EQ(s.weapon, WeaponType::Default);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0],
              "weapon: expected a number or a name of WeaponType, got string \"Bazooka\"");
}

// A text with one faulty member and the exact warning it must cause. The Authored cases further
// down use it too.
struct BadValueCase {
    const char* json;
    const char* warning;
};

TEST(JsonRecordTest, UnreadableMembersKeepDefaultsAndNameTheirPath) {
    // A value of the right kind can still fail on its range: 1e12 is whole but too large for an
    // int, and 1e300 too large for a float. The last case shows the path growing through a nested
    // record.
    const BadValueCase cases[] = {
        {R"({"number": "many"})", "number: expected a whole number, got string \"many\""},
        {R"({"number": 3.5})", "number: expected a whole number, got number 3.5"},
        {R"({"number": 1e12})", "number: number 1000000000000 is out of range"},
        {R"({"number": true})", "number: expected a whole number, got boolean true"},
        {R"({"ratio": "fast"})", "ratio: expected a number, got string \"fast\""},
        {R"({"ratio": 1e300})", "ratio: number 1e+300 is out of range"},
        {R"({"flag": "maybe"})", "flag: expected true or false, got string \"maybe\""},
        {R"({"text": {"a": 1}})", "text: expected text, got object"},
        {R"({"numbers": 5})", "numbers: expected a list, got number 5"},
        {R"({"inner": [1]})", "inner: expected an object, got array"},
        {R"({"inner": {"count": "x"}})", "inner.count: expected a whole number, got string \"x\""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> warnings;
        Sample s = Read(c.json, &warnings);
        // The same four defaults are checked in every case, so a fault in one member must not
        // disturb the others either.
        EXPECT_EQ(s.number, 7) << c.json;
        EXPECT_FLOAT_EQ(s.ratio, 0.5f) << c.json;
        EXPECT_EQ(s.text, "keep") << c.json;
        EXPECT_EQ(s.inner.count, 0) << c.json;
        ASSERT_EQ(warnings.size(), 1u) << c.json;
        EXPECT_EQ(warnings[0], c.warning);
    }
}

TEST(JsonRecordTest, LenientScalarForms) {
    // 9000000000 exceeds the int limit of 2147483647, so big has to be read at its full 64 bits.
    // The number 1.5 given for text becomes its characters.
    Sample s = Read(R"({"number": "12", "big": 9000000000, "ratio": "0.25", "flag": "TRUE",
                       "text": 1.5, "seconds": 2})");
    EXPECT_EQ(s.number, 12);
    EXPECT_EQ(s.big, 9000000000LL);
    EXPECT_FLOAT_EQ(s.ratio, 0.25f);
    EXPECT_TRUE(s.flag);
    EXPECT_EQ(s.text, "1.5");
    EXPECT_DOUBLE_EQ(s.seconds, 2.0);
    EXPECT_TRUE(Read(R"({"flag": 1})").flag);
}

TEST(JsonRecordTest, BadListEntriesAreLeftOutOthersKept) {
    std::vector<std::string> warnings;
    Sample s =
        Read(R"({"numbers": [1, "two", 3], "inners": [{"count": 1}, 5, {"count": 3}]})", &warnings);
    EXPECT_EQ(s.numbers, (std::vector<int>{1, 3}));
    ASSERT_EQ(s.inners.size(), 2u);
    EXPECT_EQ(s.inners[1].count, 3);
    // Warnings count places in the text, not in the result: the dropped entry is numbers[1],
    // although 3 has moved to that index in the vector.
    EXPECT_TRUE(AnyContains(warnings, "numbers[1]: expected a whole number"));
    EXPECT_TRUE(AnyContains(warnings, "numbers[1]: entry left out"));
    EXPECT_TRUE(AnyContains(warnings, "inners[1]: expected an object, got number 5"));
}

TEST(JsonRecordTest, EntryWithUnreadableKeyIsLeftOutRatherThanShadowingAnother) {
    auto result = ReadRecordText<KeyedList>(
        R"({"entries": [{"weaponType": "Bazooka", "value": 1}, {"weaponType": "Default", "value": 2},
                        {"value": 3}]})");
    ASSERT_TRUE(result.ok());
    const auto& entries = result.value->entries;
    // A missing key keeps its default like any member; only an unreadable one drops the entry.
    ASSERT_EQ(entries.size(), 2u);
    // With the first entry dropped, everything moves up by one. Both remaining entries hold
    // Default, one stated and one by omission, and both are kept.
    EXPECT_EQ(entries[0].value, 2);
    EXPECT_EQ(entries[1].value, 3);
    EXPECT_TRUE(AnyContains(result.warnings, "entries[0].weaponType: expected a number or a name"));
    EXPECT_TRUE(AnyContains(result.warnings, "entries[0]: entry left out"));
}

TEST(JsonRecordTest, HooksRunAfterReadAndAfterWrite) {
    EXPECT_EQ(Read(R"({"quantity": -5})").quantity, 0);
    // Only the capitalised key is present, so it reaches quantity through the match that ignores
    // case.
    EXPECT_EQ(Read(R"({"Quantity": 6})").quantity, 6);
    Sample s;
    s.quantity = 4;
    Json out = WriteRecord(s);
    EXPECT_EQ(out["quantity"], 4);
    EXPECT_EQ(out["Quantity"], 4);
}

TEST(JsonRecordTest, WritesNumbersForEnumsExceptWhereAskedAndRoundTrips) {
    Sample s;
    s.number = -3;
    s.ratio = 0.1f;
    s.weapon = WeaponType::PhotonWave;
    s.action = GamePlayActionType::BoosterUsage;
    s.numbers = {4, 5};
    s.inners = {Inner{2}};
    s.maybe = Inner{9};
    Json out = WriteRecord(s);
    EXPECT_EQ(out["weapon"], 7);
    EXPECT_EQ(out["action"], "BoosterUsage");
    // Widened to double, 0.1f would print as 0.10000000149011612, so the writer has to find the
    // shorter decimal that stands for the same float.
    EXPECT_EQ(out["ratio"].dump(), "0.1");
    EXPECT_EQ(WriteRecord(Sample{})["maybe"], nullptr);

    // The written text goes back through the reader, so the number for weapon and the name for
    // action must both be forms it accepts.
    Sample back = Read(out.dump());
    EXPECT_EQ(back.number, -3);
    EXPECT_FLOAT_EQ(back.ratio, 0.1f);
    EXPECT_EQ(back.weapon, WeaponType::PhotonWave);
    EXPECT_EQ(back.action, GamePlayActionType::BoosterUsage);
    EXPECT_EQ(back.numbers, s.numbers);
    ASSERT_TRUE(back.maybe.has_value());
    EXPECT_EQ(back.maybe->count, 9);
}

TEST(JsonRecordTest, TextThatIsNoObjectFailsWithAClearError) {
    auto malformed = ReadRecordText<Sample>("{\n  \"number\": 1,\n}");
    EXPECT_FALSE(malformed.ok());
    EXPECT_NE(malformed.error.find("malformed JSON"), std::string::npos) << malformed.error;
    EXPECT_NE(malformed.error.find("line 3"), std::string::npos) << malformed.error;

    auto array = ReadRecordText<Sample>("[1, 2]");
    EXPECT_FALSE(array.ok());
    EXPECT_EQ(array.error, "expected a JSON object at the top, got array");

    EXPECT_FALSE(ReadRecordText<Sample>("").ok());
}

// The library throws out_of_range, not parse_error, for numbers it cannot hold.
TEST(JsonRecordTest, NumbersTooLargeForTheLibraryAreAnErrorNotAnAbort) {
    // These literals exceed the largest double, about 1.8e308, so the parse itself fails and no
    // record comes back. By contrast 1e300 parses and costs only the float member its value.
    for (const char* text :
         {R"({"number": 1e999})", R"({"ratio": -1e999})", R"({"numbers": [1, 2e400]})"}) {
        SCOPED_TRACE(text);
        auto result = ReadRecordText<Sample>(text);
        EXPECT_FALSE(result.ok());
        EXPECT_NE(result.error.find("malformed JSON"), std::string::npos) << result.error;
        EXPECT_NE(result.error.find("overflow"), std::string::npos) << result.error;
    }
    // The process id keeps test processes that run at the same time from sharing one file.
    auto file = std::filesystem::temp_directory_path() /
                ("mirefall-config-" + std::to_string(getpid()) + ".json");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read.
    std::ofstream(file) << R"({"matchmakeTimeout": 1e999})";
    auto config = ReadRecordFile<GameConfiguration>(file);
    std::filesystem::remove(file);
    EXPECT_FALSE(config.ok());
    // Searching backwards from position 0 can match only at the start, so the error must open with
    // the file's path.
    EXPECT_EQ(config.error.rfind(file.string() + ": malformed JSON", 0), 0u) << config.error;
}

// An authored file's members: every key spelt out, numbers within their range.
struct Authored {
    float delay = 3.0f;
    uint8_t count = 1;
    WeaponType weaponType = WeaponType::Default;
    template <class A, class R>
    static void Fields(A& a, R& r) {
        // The range includes its ends: 0.05 is accepted in the edges case below, and 0 is not.
        a("delay", r.delay, Required(0.05, 600.0));
        // With no range given, the type sets the limits: 255 is read, while 256 and -1 are refused
        // instead of wrapping.
        a("count", r.count, Required());
        // Stricter than KeyField: an absent key also makes a list drop the entry.
        a("weaponType", r.weaponType, RequiredKey());
    }
};

struct AuthoredList {
    std::vector<Authored> entries;
    template <class A, class R>
    static void Fields(A& a, R& r) {
        a("entries", r.entries);
    }
};

TEST(JsonRecordTest, RequiredMembersAndRangesWarnAndKeepTheDefault) {
    // A null counts as missing here, and for a required member that is worth a warning. Numbers
    // are repeated in their JSON form, so the floating-point 1e9 appears as 1000000000.0.
    const BadValueCase cases[] = {
        {R"({"delay": 0, "count": 2, "weaponType": 1})", "delay: number 0 is outside [0.05, 600]"},
        {R"({"delay": 1e9, "count": 2, "weaponType": 1})",
         "delay: number 1000000000.0 is outside [0.05, 600]"},
        {R"({"delay": 1, "weaponType": 1})", "count: missing"},
        {R"({"delay": 1, "count": null, "weaponType": 1})", "count: missing"},
        {R"({"delay": 1, "count": 256, "weaponType": 1})", "count: number 256 is out of range"},
        {R"({"delay": 1, "count": -1, "weaponType": 1})", "count: number -1 is out of range"},
    };
    for (const auto& c : cases) {
        auto result = ReadRecordText<Authored>(c.json);
        ASSERT_TRUE(result.ok()) << c.json;
        // The warning's first letter tells which member is at fault, d for delay and c for count.
        // That one must show its default, 3 or 1, and the other the value from the text, 1 or 2.
        EXPECT_FLOAT_EQ(result.value->delay, c.warning[0] == 'd' ? 3.0f : 1.0f) << c.json;
        EXPECT_EQ(result.value->count, c.warning[0] == 'c' ? 1 : 2) << c.json;
        ASSERT_EQ(result.warnings.size(), 1u) << c.json;
        EXPECT_EQ(result.warnings[0], c.warning);
    }
    auto edges = ReadRecordText<Authored>(R"({"delay": 0.05, "count": 255, "weaponType": 1})");
    EXPECT_TRUE(edges.warnings.empty());
    EXPECT_EQ(edges.value->count, 255);
}

TEST(JsonRecordTest, EntryMissingARequiredKeyIsLeftOut) {
    auto result = ReadRecordText<AuthoredList>(
        R"({"entries": [{"delay": 1, "count": 1}, {"delay": 2, "count": 1, "weaponType": 4}]})");
    ASSERT_TRUE(result.ok());
    ASSERT_EQ(result.value->entries.size(), 1u);
    EXPECT_FLOAT_EQ(result.value->entries[0].delay, 2.0f);
    // Index 0 here is the dropped entry's place in the text, whereas entries[0] of the result is
    // the one that stood second.
    EXPECT_TRUE(AnyContains(result.warnings, "entries[0].weaponType: missing"));
    EXPECT_TRUE(AnyContains(result.warnings, "entries[0]: entry left out"));
}

TEST(JsonRecordTest, ReadingOverAnInitialValueKeepsWhatTheTextLeavesOut) {
    // Both values differ from Sample's own defaults, so the result shows whether an absent member
    // falls back to the initial record or to the struct.
    Sample initial;
    initial.number = 40;
    initial.text = "earlier";
    auto result = ReadRecordText<Sample>(R"({"text": "now"})", initial);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.value->number, 40);
    EXPECT_EQ(result.value->text, "now");
}

TEST(JsonRecordTest, EnumNamesAndLookupByName) {
    EXPECT_EQ(EnumName(Rarity::Epic), "Epic");
    EXPECT_EQ(EnumName(ChestType::None), "None");
    // The lookup ignores case, and a name that is not found gives an empty optional.
    EXPECT_EQ(EnumFromName<CharacterType>("wizkid"), CharacterType::WizKid);
    EXPECT_FALSE(EnumFromName<CharacterType>("Nobody").has_value());
    EXPECT_EQ(EnumTypeName<ItemType>(), "ItemType");
}

}  // namespace
