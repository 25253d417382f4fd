/*
 * Turns bytes into Base64 text with the URL-safe alphabet and no padding, and back again. Both
 * directions rest on one alphabet string, from which the decoding table is derived at compile
 * time, so they cannot disagree. The encoder works on groups of three bytes, while the decoder
 * gathers six bits per character and gives out a byte whenever it has eight. Malformed text,
 * including any with "=" padding, yields nullopt instead of a partial result.
 */
#include "common/auth/Base64Url.h"

#include <array>
#include <cstdint>

namespace Auth {

namespace {

constexpr std::string_view Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// -1 marks characters outside the alphabet. The index goes through unsigned char because a plain
// char may be negative.
constexpr std::array<int8_t, 256> MakeReverse() {
    std::array<int8_t, 256> table{};
    for (auto& v : table)
        v = -1;
    for (size_t i = 0; i < Alphabet.size(); ++i)
        table[static_cast<unsigned char>(Alphabet[i])] = static_cast<int8_t>(i);
    return table;
}

constexpr std::array<int8_t, 256> ReverseAlphabet = MakeReverse();

}  // namespace

std::string Base64UrlEncode(std::string_view bytes) {
    std::string out;
    // The exact length, rounded up: 1 byte gives 2 characters, 2 give 3 and 3 give 4.
    out.reserve((bytes.size() * 4 + 2) / 3);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        uint32_t v = (static_cast<uint8_t>(bytes[i]) << 16) |
                     (static_cast<uint8_t>(bytes[i + 1]) << 8) | static_cast<uint8_t>(bytes[i + 2]);
        out += Alphabet[(v >> 18) & 63];
        out += Alphabet[(v >> 12) & 63];
        out += Alphabet[(v >> 6) & 63];
        out += Alphabet[v & 63];
    }
    size_t rest = bytes.size() - i;
    if (rest == 1) {
        uint32_t v = static_cast<uint8_t>(bytes[i]) << 16;
        out += Alphabet[(v >> 18) & 63];
        out += Alphabet[(v >> 12) & 63];
    } else if (rest == 2) {
        uint32_t v =
            (static_cast<uint8_t>(bytes[i]) << 16) | (static_cast<uint8_t>(bytes[i + 1]) << 8);
        out += Alphabet[(v >> 18) & 63];
        out += Alphabet[(v >> 12) & 63];
        out += Alphabet[(v >> 6) & 63];
    }
    return out;
}

std::optional<std::string> Base64UrlDecode(std::string_view text) {
    // A single character left over carries only 6 bits, too few for a byte, so no input encodes to
    // such a length.
    if (text.size() % 4 == 1) return std::nullopt;
    std::string out;
    out.reserve(text.size() * 3 / 4);
    uint32_t acc = 0;
    int bits = 0;
    for (char c : text) {
        int8_t v = ReverseAlphabet[static_cast<unsigned char>(c)];
        if (v < 0) return std::nullopt;
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            // For "TQ" the values 19 and 16 make 1232 in 12 bits; shifting out the low 4 gives 77,
            // the letter M. "TR" would leave a 1 in those 4 bits and is refused below.
            out += static_cast<char>((acc >> bits) & 0xFF);
        }
    }
    // Leftover bits must be zero, so every text has exactly one decoding.
    if (bits > 0 && (acc & ((1u << bits) - 1)) != 0) return std::nullopt;
    return out;
}

}  // namespace Auth
