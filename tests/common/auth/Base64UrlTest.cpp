/*
 * Runs the unpadded URL-safe Base64 pair over one table in both directions, then gives the decoder
 * text it has to turn down.
 */
#include "common/auth/Base64Url.h"

#include <gtest/gtest.h>

namespace Auth {
namespace {

TEST(Base64UrlTest, EncodesWithoutPaddingInTheUrlAlphabet) {
    struct Case {
        std::string bytes, text;
    };
    for (const Case& c : std::vector<Case>{{"", ""},
                                           {"f", "Zg"},
                                           {"fo", "Zm8"},
                                           {"foo", "Zm9v"},
                                           {"\xfb\xff\xbf", "-_-_"},
                                           {std::string("\0\x01", 2), "AAE"}}) {
        EXPECT_EQ(Base64UrlEncode(c.bytes), c.text);
        auto back = Base64UrlDecode(c.text);
        ASSERT_TRUE(back) << c.text;
        EXPECT_EQ(*back, c.bytes);
    }
}

TEST(Base64UrlTest, RefusesPaddingForeignCharactersAndImpossibleLengths) {
    // "Z" and "Zm9vY" leave a lone character, six bits, too few for a byte. "Zh" decodes to "f"
    // with nonzero spare bits, so "Zg" stays the one spelling.
    for (const char* text : {"Zg==", "Zm9v+", "Zm/v", "Z", "Zm9vY", "Zh"}) {
        EXPECT_FALSE(Base64UrlDecode(text)) << text;
    }
}

}  // namespace
}  // namespace Auth
