#include "common/replay/RecordCodec.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <map>

namespace Mirefall::Replay {

namespace {

constexpr char Magic[4] = {'M', 'F', 'R', 'P'};
constexpr size_t MaxText = 16 * 1024;
constexpr size_t MaxStoredValues = 32;
constexpr size_t MaxPatternNames = 256;

class Writer {
  public:
    void Byte(uint8_t b) { out.push_back(static_cast<char>(b)); }
    void Varint(uint64_t v) {
        while (v >= 0x80) {
            Byte(static_cast<uint8_t>(v | 0x80));
            v >>= 7;
        }
        Byte(static_cast<uint8_t>(v));
    }
    void Signed(int64_t v) {
        Varint((static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63));
    }
    void Float(float f) { Fixed(std::bit_cast<uint32_t>(f), 4); }
    void Double(double d) { Fixed(std::bit_cast<uint64_t>(d), 8); }
    void Text(const std::string& s) {
        Varint(s.size());
        out += s;
    }
    std::string out;

  private:
    void Fixed(uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            Byte(static_cast<uint8_t>(v >> (8 * i)));
    }
};

class Reader {
  public:
    explicit Reader(std::string_view in) : _in(in) {}
    bool ok() const { return _error.empty(); }
    const std::string& error() const { return _error; }
    bool AtEnd() const { return _at == _in.size(); }
    void Fail(const std::string& why) {
        if (_error.empty()) _error = why;
    }

    uint8_t Byte() {
        if (_at >= _in.size()) {
            Fail("the record ends early");
            return 0;
        }
        return static_cast<uint8_t>(_in[_at++]);
    }
    uint64_t Varint() {
        uint64_t v = 0;
        for (int shift = 0; shift < 64 && ok(); shift += 7) {
            uint8_t b = Byte();
            v |= static_cast<uint64_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) return v;
        }
        Fail("a number of the record is too long");
        return 0;
    }
    // A varint that must lie in [lo, hi].
    int64_t Ranged(int64_t lo, int64_t hi, const char* what) {
        uint64_t v = Varint();
        if (ok() && (v > static_cast<uint64_t>(hi) || static_cast<int64_t>(v) < lo))
            Fail(std::string(what) + " is out of range");
        return ok() ? static_cast<int64_t>(v) : lo;
    }
    int64_t Signed() {
        uint64_t v = Varint();
        return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
    }
    float Float(const char* what) {
        float f = std::bit_cast<float>(static_cast<uint32_t>(Fixed(4)));
        if (ok() && !(f == f && f - f == 0.0f)) Fail(std::string(what) + " is not a finite number");
        return f;
    }
    double Double(const char* what) {
        double d = std::bit_cast<double>(Fixed(8));
        if (ok() && !(d == d && d - d == 0.0)) Fail(std::string(what) + " is not a finite number");
        return d;
    }
    std::string Text(const char* what) {
        uint64_t n = Varint();
        if (ok() && (n > MaxText || n > _in.size() - _at)) Fail(std::string(what) + " is too long");
        if (!ok()) return {};
        std::string s(_in.substr(_at, n));
        _at += n;
        return s;
    }

  private:
    uint64_t Fixed(int bytes) {
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= static_cast<uint64_t>(Byte()) << (8 * i);
        return v;
    }
    std::string_view _in;
    size_t _at = 0;
    std::string _error;
};

void WriteOutcome(Writer& w, const MatchOutcome& o) {
    for (int v : {o.localHp, o.opponentHp, o.localKills, o.opponentKills, o.localMachines,
                  o.opponentMachines})
        w.Signed(v);
    w.Byte(static_cast<uint8_t>(o.endCause));
    w.Varint(o.endFrame);
    w.Double(o.lengthSeconds);
}

MatchOutcome ReadOutcome(Reader& r) {
    MatchOutcome o;
    for (int* v : {&o.localHp, &o.opponentHp, &o.localKills, &o.opponentKills, &o.localMachines,
                   &o.opponentMachines}) {
        int64_t x = r.Signed();
        if (x < -1'000'000 || x > 1'000'000) r.Fail("an outcome figure is out of range");
        *v = static_cast<int>(x);
    }
    uint8_t cause = r.Byte();
    if (cause > static_cast<uint8_t>(EndCause::OpponentLeft)) r.Fail("unknown end cause");
    o.endCause = static_cast<EndCause>(cause);
    o.endFrame = static_cast<uint32_t>(r.Ranged(0, UINT32_MAX, "the end frame"));
    o.lengthSeconds = r.Double("the match length");
    return o;
}

constexpr size_t MaxRoomNames = 64;
constexpr size_t MaxArgs = 16;
constexpr size_t MaxProperties = 32;
constexpr size_t MaxOthers = 8;

// What a value of each type keeps on the wire.
enum class Held { Nothing, Integer, Real, Text };

Held HeldBy(RoomValue::Type type) {
    switch (type) {
        case RoomValue::Type::Bool:
        case RoomValue::Type::Byte:
        case RoomValue::Type::Short:
        case RoomValue::Type::Int:
        case RoomValue::Type::Long:
            return Held::Integer;
        case RoomValue::Type::Float:
        case RoomValue::Type::Double:
            return Held::Real;
        case RoomValue::Type::Text:
            return Held::Text;
        case RoomValue::Type::None:
            break;
    }
    return Held::Nothing;
}

void WriteValue(Writer& w, const RoomValue& v) {
    w.Byte(static_cast<uint8_t>(v.type));
    const Held held = HeldBy(v.type);
    if (held == Held::Integer) w.Signed(v.integer);
    if (held == Held::Real) w.Double(v.real);
    if (held == Held::Text) w.Text(v.text);
}

RoomValue ReadValue(Reader& r) {
    RoomValue v;
    uint8_t type = r.Byte();
    if (type > static_cast<uint8_t>(RoomValue::Type::Text)) r.Fail("unknown room value type");
    v.type = static_cast<RoomValue::Type>(type);
    const Held held = HeldBy(v.type);
    if (held == Held::Integer) v.integer = r.Signed();
    if (held == Held::Real) v.real = r.Double("a room value");
    if (held == Held::Text) v.text = r.Text("a room value");
    return v;
}

void WriteProperties(Writer& w, const RoomProperties& properties) {
    w.Varint(properties.size());
    for (const auto& [key, value] : properties) {
        w.Text(key);
        WriteValue(w, value);
    }
}

RoomProperties ReadProperties(Reader& r) {
    RoomProperties properties;
    auto n = r.Ranged(0, MaxProperties, "the room properties");
    for (int64_t i = 0; i < n && r.ok(); ++i) {
        std::string key = r.Text("a property key");
        properties.emplace_back(std::move(key), ReadValue(r));
    }
    return properties;
}

void WritePlayer(Writer& w, const RoomPlayerEntry& p) {
    w.Signed(p.actor);
    w.Text(p.nickname);
    WriteProperties(w, p.properties);
}

RoomPlayerEntry ReadPlayer(Reader& r) {
    RoomPlayerEntry p;
    p.actor = static_cast<int32_t>(r.Signed());
    p.nickname = r.Text("a nickname");
    p.properties = ReadProperties(r);
    return p;
}

// Messages name their component and method through one table, as patterns do.
void WriteRoomSide(Writer& w, const RoomSide& room) {
    w.Text(room.roomName);
    WriteProperties(w, room.roomProperties);
    WritePlayer(w, room.local);
    w.Varint(room.others.size());
    for (const RoomPlayerEntry& p : room.others)
        WritePlayer(w, p);
    w.Byte((room.opponentReady ? 1 : 0) | (room.selfReady ? 2 : 0));
    w.Double(room.opponentReadyTime);
    w.Varint(room.clock.size());
    uint32_t last = 0;
    for (const ClockFix& fix : room.clock) {
        w.Varint(fix.frame - last);
        w.Varint(fix.serverMs);
        last = fix.frame;
    }
    w.Varint(room.ownStamps.size());
    for (int32_t stamp : room.ownStamps)
        w.Signed(stamp);
    std::map<std::string, size_t> index;
    std::vector<const std::string*> names;
    for (const RoomInput& in : room.inputs)
        for (const std::string* name : {&in.component, &in.method})
            if (index.emplace(*name, names.size()).second) names.push_back(name);
    w.Varint(names.size());
    for (const std::string* name : names)
        w.Text(*name);
    w.Varint(room.inputs.size());
    last = 0;
    int32_t lastStamp = 0;
    for (const RoomInput& in : room.inputs) {
        w.Varint(in.frame - last);
        last = in.frame;
        w.Byte(static_cast<uint8_t>(in.kind));
        w.Signed(in.sender);
        w.Signed(static_cast<int64_t>(in.stamp) - lastStamp);
        lastStamp = in.stamp;
        w.Varint(index[in.component]);
        w.Varint(index[in.method]);
        w.Byte(in.code);
        w.Varint(in.args.size());
        for (const RoomValue& v : in.args)
            WriteValue(w, v);
    }
}

RoomSide ReadRoomSide(Reader& r) {
    RoomSide room;
    room.roomName = r.Text("the room name");
    room.roomProperties = ReadProperties(r);
    room.local = ReadPlayer(r);
    auto others = r.Ranged(0, MaxOthers, "the other players");
    for (int64_t i = 0; i < others && r.ok(); ++i)
        room.others.push_back(ReadPlayer(r));
    uint8_t ready = r.Byte();
    if (ready > 3) r.Fail("the readiness flags are out of range");
    room.opponentReady = (ready & 1) != 0;
    room.selfReady = (ready & 2) != 0;
    room.opponentReadyTime = r.Double("the opponent's ready time");
    auto fixes = r.Ranged(0, RecordCodec::MaxInputs, "the clock fixes");
    uint64_t frame = 0;
    for (int64_t i = 0; i < fixes && r.ok(); ++i) {
        frame += r.Varint();
        auto ms = static_cast<uint32_t>(r.Ranged(0, UINT32_MAX, "a clock reading"));
        if (frame > UINT32_MAX) r.Fail("a clock fix's frame is out of range");
        room.clock.push_back({static_cast<uint32_t>(frame), ms});
    }
    auto stamps = r.Ranged(0, RecordCodec::MaxInputs, "the own stamps");
    for (int64_t i = 0; i < stamps && r.ok(); ++i)
        room.ownStamps.push_back(static_cast<int32_t>(r.Signed()));
    auto nameCount = r.Ranged(0, MaxRoomNames, "the message names");
    std::vector<std::string> names;
    for (int64_t i = 0; i < nameCount && r.ok(); ++i)
        names.push_back(r.Text("a message name"));
    auto inputs = r.Ranged(0, RecordCodec::MaxInputs, "the room inputs");
    if (inputs > 0 && names.empty()) r.Fail("room inputs without a name table");
    frame = 0;
    int64_t stamp = 0;
    const auto lastName = static_cast<int64_t>(names.size()) - 1;
    for (int64_t i = 0; i < inputs && r.ok(); ++i) {
        RoomInput in;
        frame += r.Varint();
        if (frame > UINT32_MAX) r.Fail("a room input's frame is out of range");
        in.frame = static_cast<uint32_t>(frame);
        uint8_t kind = r.Byte();
        if (kind > static_cast<uint8_t>(RoomInput::Kind::Closed)) r.Fail("unknown room input");
        in.kind = static_cast<RoomInput::Kind>(kind);
        in.sender = static_cast<int32_t>(r.Signed());
        stamp += r.Signed();
        in.stamp = static_cast<int32_t>(stamp);
        auto component = r.Ranged(0, lastName, "a component index");
        auto method = r.Ranged(0, lastName, "a method index");
        in.code = r.Byte();
        auto args = r.Ranged(0, MaxArgs, "a message's arguments");
        for (int64_t a = 0; a < args && r.ok(); ++a)
            in.args.push_back(ReadValue(r));
        if (!r.ok()) break;
        in.component = names[static_cast<size_t>(component)];
        in.method = names[static_cast<size_t>(method)];
        room.inputs.push_back(std::move(in));
    }
    return room;
}

}  // namespace

const char* EndCauseName(EndCause cause) {
    switch (cause) {
        case EndCause::HitPoints:
            return "hit points";
        case EndCause::Time:
            return "time";
        case EndCause::OpponentLeft:
            return "opponent left";
        case EndCause::Unfinished:
            break;
    }
    return "unfinished";
}

std::string RecordCodec::Encode(const MatchRecord& record) {
    Writer w;
    w.out.append(Magic, sizeof Magic);
    w.Byte(record.version);
    w.Byte(record.roomMatch ? 1 : 0);
    w.Signed(record.seed);
    w.Signed(record.startWallClockTicks);
    w.Varint(record.framesBeforeMatch);
    w.Float(record.matchSeconds);
    w.Signed(record.startingHp);
    w.Text(record.playerName);
    w.Byte(record.localWeapon);
    w.Byte(record.localWeaponLevel);
    w.Byte(record.botWeapon ? static_cast<uint8_t>(*record.botWeapon + 1) : 0);
    w.Byte(record.botWeaponLevel);
    w.Byte(record.botReaction ? 1 : 0);
    if (record.botReaction) {
        w.Float(record.botReaction->first);
        w.Float(record.botReaction->second);
    }
    w.Float(record.botMissRate);
    w.Varint(record.powerUpKillsNeeded.size());
    for (uint16_t k : record.powerUpKillsNeeded)
        w.Varint(k);
    w.Varint(record.storedValues.size());
    for (const auto& [key, value] : record.storedValues) {
        w.Text(key);
        w.Text(value);
    }
    // Patterns by their index in a table of the names drawn, in order of first use.
    std::map<std::string, size_t> index;
    std::vector<const std::string*> names;
    for (const DrawnPattern& p : record.inputs)
        if (index.emplace(p.pattern, names.size()).second) names.push_back(&p.pattern);
    w.Varint(names.size());
    for (const std::string* name : names)
        w.Text(*name);
    w.Varint(record.inputs.size());
    uint32_t last = 0;
    for (const DrawnPattern& p : record.inputs) {
        w.Varint(p.frame - last);
        w.Varint(index[p.pattern]);
        last = p.frame;
    }
    w.Byte(record.outcome ? 1 : 0);
    if (record.outcome) WriteOutcome(w, *record.outcome);
    w.Signed(record.localRandomSeed);
    w.Byte(record.room ? 1 : 0);
    if (record.room) WriteRoomSide(w, *record.room);
    return std::move(w.out);
}

std::optional<MatchRecord> RecordCodec::Decode(std::string_view bytes, std::string& error) {
    if (bytes.size() > MaxRecordBytes) {
        error = "the record is too large";
        return std::nullopt;
    }
    if (bytes.size() < sizeof Magic + 1 || std::memcmp(bytes.data(), Magic, sizeof Magic) != 0) {
        error = "not a match record";
        return std::nullopt;
    }
    Reader r(bytes.substr(sizeof Magic));
    MatchRecord m;
    m.version = r.Byte();
    // Version 1 had no room side; its own random sources followed the seed.
    if (m.version != 1 && m.version != MatchRecord::CurrentVersion) {
        error = "match record version " + std::to_string(m.version) + " is not known";
        return std::nullopt;
    }
    m.roomMatch = r.Ranged(0, 1, "the match kind") == 1;
    m.seed = static_cast<int32_t>(r.Signed());
    m.startWallClockTicks = r.Signed();
    if (m.startWallClockTicks < 0) r.Fail("the start time is out of range");
    // A day of menus before the match is plenty.
    m.framesBeforeMatch = static_cast<uint32_t>(
        r.Ranged(0, 24 * 3600 * MatchRecord::FramesPerSecond, "the frames before the match"));
    m.matchSeconds = r.Float("the match clock");
    if (r.ok() && (m.matchSeconds < 1.0f || m.matchSeconds > 3600.0f))
        r.Fail("the match clock is out of range");
    int64_t hp = r.Signed();
    if (r.ok() && (hp < 1 || hp > 1000)) r.Fail("the starting hit points are out of range");
    m.startingHp = static_cast<int16_t>(hp);
    m.playerName = r.Text("the player's name");
    auto weapon = [&](const char* what) {
        uint8_t w = r.Byte();
        if (w >= MatchRecord::WeaponCount) r.Fail(std::string(what) + " is no weapon");
        return w;
    };
    auto level = [&](const char* what) {
        uint8_t l = r.Byte();
        if (l < 1 || l > 50) r.Fail(std::string(what) + " is out of range");
        return l;
    };
    m.localWeapon = weapon("the local weapon");
    m.localWeaponLevel = level("the local weapon level");
    uint8_t bot = r.Byte();
    if (bot > MatchRecord::WeaponCount) r.Fail("the bot weapon is no weapon");
    if (bot > 0) m.botWeapon = static_cast<uint8_t>(bot - 1);
    m.botWeaponLevel = level("the bot weapon level");
    if (r.Ranged(0, 1, "the bot reaction flag") == 1) {
        float lo = r.Float("the bot reaction"), hi = r.Float("the bot reaction");
        if (r.ok() && (lo <= 0.0f || hi < lo || hi > 60.0f))
            r.Fail("the bot reaction is out of range");
        m.botReaction = std::make_pair(lo, hi);
    }
    m.botMissRate = r.Float("the bot miss rate");
    if (r.ok() && (m.botMissRate < 0.0f || m.botMissRate > 100.0f))
        r.Fail("the bot miss rate is out of range");
    auto kills = r.Ranged(0, MatchRecord::WeaponCount, "the power-up table");
    for (int64_t i = 0; i < kills && r.ok(); ++i)
        m.powerUpKillsNeeded.push_back(
            static_cast<uint16_t>(r.Ranged(0, 10'000, "a power-up charge")));
    auto stored = r.Ranged(0, MaxStoredValues, "the stored values");
    for (int64_t i = 0; i < stored && r.ok(); ++i) {
        std::string key = r.Text("a stored key");
        m.storedValues.emplace_back(std::move(key), r.Text("a stored value"));
    }
    auto nameCount = r.Ranged(0, MaxPatternNames, "the pattern table");
    std::vector<std::string> names;
    for (int64_t i = 0; i < nameCount && r.ok(); ++i)
        names.push_back(r.Text("a pattern name"));
    auto inputs = r.Ranged(0, MaxInputs, "the inputs");
    uint64_t frame = 0;
    if (inputs > 0 && names.empty()) r.Fail("inputs without a pattern table");
    for (int64_t i = 0; i < inputs && r.ok(); ++i) {
        frame += r.Varint();
        size_t name = static_cast<size_t>(
            r.Ranged(0, static_cast<int64_t>(names.size()) - 1, "a pattern index"));
        if (frame > UINT32_MAX) r.Fail("an input's frame is out of range");
        if (!r.ok()) break;
        m.inputs.push_back({static_cast<uint32_t>(frame), names[name]});
    }
    if (r.Ranged(0, 1, "the outcome flag") == 1) m.outcome = ReadOutcome(r);
    m.localRandomSeed = m.seed;
    if (m.version >= 2) {
        m.localRandomSeed = static_cast<int32_t>(r.Signed());
        if (r.Ranged(0, 1, "the room flag") == 1) m.room = ReadRoomSide(r);
        if (r.ok() && m.room && !m.roomMatch) r.Fail("a bot match's record has a room side");
    }
    if (r.ok() && !r.AtEnd()) r.Fail("bytes follow the record");
    if (!r.ok()) {
        error = r.error();
        return std::nullopt;
    }
    return m;
}

std::string MatchOutcome::ToJson() const {
    char text[400];
    std::snprintf(text, sizeof text,
                  "{\"endCause\": \"%s\", \"hp\": {\"local\": %d, \"opponent\": %d}, "
                  "\"kills\": {\"local\": %d, \"opponent\": %d}, "
                  "\"machinesSetOff\": {\"local\": %d, \"opponent\": %d}, \"endFrame\": %u, "
                  "\"lengthSeconds\": %.3f}",
                  EndCauseName(endCause), localHp, opponentHp, localKills, opponentKills,
                  localMachines, opponentMachines, endFrame, lengthSeconds);
    return text;
}

}  // namespace Mirefall::Replay
