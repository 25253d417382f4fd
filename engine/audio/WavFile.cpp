/*
 * Builds a WAVE file in memory before writing it out, and parses one from a buffer holding the
 * whole file. Write puts a fixed 44-byte header before the samples. Read walks the chunks, checks
 * each size against the buffer, and needs the format chunk ahead of the data. The small helpers
 * fix the byte order as little-endian, whatever the machine's own.
 */
#include "engine/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace Engine {
namespace {

void Put16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}
void Put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
uint16_t Get16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t Get32(const unsigned char* p) {
    // Each byte is widened to unsigned first; as a plain int, a high top byte shifted by 24 would
    // reach the sign bit.
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

}  // namespace

bool WavFile::Write(const std::string& path, const WavData& data, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (data.channels < 1 || data.channels > 2 || data.sampleRate <= 0) {
        return fail("unsupported format");
    }
    const uint32_t bytes = static_cast<uint32_t>(data.samples.size() * 2);
    std::string out;
    out.reserve(44 + bytes);
    out += "RIFF";
    // The RIFF size leaves out its own 8-byte tag and size field: 1000 samples make 2000 data
    // bytes, 2036 here and a file of 2044.
    Put32(out, 36 + bytes);
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, 1);  // integer PCM
    Put16(out, static_cast<uint16_t>(data.channels));
    Put32(out, static_cast<uint32_t>(data.sampleRate));
    Put32(out, static_cast<uint32_t>(data.sampleRate * data.channels * 2));
    Put16(out, static_cast<uint16_t>(data.channels * 2));
    Put16(out, 16);
    out += "data";
    Put32(out, bytes);
    for (float s : data.samples) {
        float c = std::clamp(s, -1.0f, 1.0f);
        // Scaling by 32767 keeps +1 within int16_t; -1 becomes -32767, so -32768 is never written.
        auto v = static_cast<int16_t>(std::lround(c * 32767.0f));
        Put16(out, static_cast<uint16_t>(v));
    }
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    // An error here is not checked, as opening the file below fails if the folder is absent.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    // Written beside and renamed, so a reader never sees half a file.
    std::string temp = path + ".part";
    {
        // The inner scope closes the stream, and so flushes it, before the rename.
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        if (!f) return fail("cannot write " + temp);
        f.write(out.data(), static_cast<std::streamsize>(out.size()));
        if (!f) return fail("cannot write " + temp);
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return fail("cannot replace " + path);
    }
    return true;
}

std::optional<WavData> WavFile::Read(const std::string& path, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<WavData> {
        if (error) *error = path + ": " + std::move(why);
        return std::nullopt;
    };
    std::ifstream f(path, std::ios::binary);
    if (!f) return fail("cannot open");
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(f)), {});
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        return fail("not a WAVE file");
    }
    WavData data;
    bool haveFormat = false;
    size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const unsigned char* chunk = bytes.data() + pos;
        uint32_t size = Get32(chunk + 4);
        size_t body = pos + 8;
        // Subtracting is safe from wrapping because the loop condition guarantees body is within
        // the buffer; a huge size cannot slip past as it might in a sum.
        if (size > bytes.size() - body) return fail("truncated chunk");
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // The fields read below end at byte 16 of the body; longer format chunks are accepted
            // and the rest ignored.
            if (size < 16) return fail("short format chunk");
            uint16_t format = Get16(bytes.data() + body);
            data.channels = Get16(bytes.data() + body + 2);
            data.sampleRate = static_cast<int>(Get32(bytes.data() + body + 4));
            uint16_t bits = Get16(bytes.data() + body + 14);
            if (format != 1 || bits != 16) return fail("only 16-bit integer PCM is read");
            if (data.channels < 1 || data.channels > 8 || data.sampleRate <= 0) {
                return fail("bad format");
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return fail("data before format");
            // An odd last byte is dropped by the division, so every two-byte read stays inside the
            // chunk.
            data.samples.resize(size / 2);
            for (size_t i = 0; i < data.samples.size(); ++i) {
                auto v = static_cast<int16_t>(Get16(bytes.data() + body + i * 2));
                // Maps -32768 to exactly -1 and 32767 to just under 1, so a written 1.0 reads back
                // slightly smaller.
                data.samples[i] = static_cast<float>(v) / 32768.0f;
            }
            return data;
        }
        // Other chunks are skipped. Bodies are padded to an even length that the size does not
        // count: a size of 5 moves on by 6.
        pos = body + size + (size & 1);
    }
    return fail("no data chunk");
}

}  // namespace Engine
