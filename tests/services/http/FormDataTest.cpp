/*
 * Checks decoding, limits and encoding of URL-encoded form text. A table of bodies goes through
 * FormData::Parse, which yields a form or fills the error text; further tests lower the limits to
 * find their exact edge, and send all byte values through ToText and back.
 */
#include "services/http/FormData.h"

#include <gtest/gtest.h>

using Services::Http::FormData;
using Services::Http::FormLimits;

namespace {

struct ParseCase {
    const char* body;
    bool ok;
    const char* name;
    const char* value;
};

class FormParse : public testing::TestWithParam<ParseCase> {};

TEST_P(FormParse, DecodesOrRefuses) {
    const ParseCase& c = GetParam();
    std::string error;
    auto form = FormData::Parse(c.body, FormLimits{}, error);
    ASSERT_EQ(form.has_value(), c.ok) << c.body << " " << error;
    if (!c.ok) {
        EXPECT_FALSE(error.empty());
        return;
    }
    // A null name marks a body that must parse but has no field to look up, such as the empty one.
    if (c.name) {
        // The fallback tells a missing field from an empty one: "flag&x=2" must give "" for flag,
        // not "<absent>".
        EXPECT_EQ(form->Get(c.name, "<absent>"), c.value);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormParse,
    testing::Values(
        ParseCase{"name=ana", true, "name", "ana"},
        ParseCase{"a=1&name=J%C3%BCrgen+B", true, "name", "J\xC3\xBCrgen B"},
        ParseCase{"flag&x=2", true, "flag", ""}, ParseCase{"x=", true, "x", ""},
        ParseCase{"&&x=1&&", true, "x", "1"}, ParseCase{"", true, nullptr, nullptr},
        ParseCase{"x=a%3D%26b", true, "x", "a=&b"}, ParseCase{"x=1&x=2", true, "x", "1"},
        ParseCase{"x=%zz", false, nullptr, nullptr}, ParseCase{"x=%4", false, nullptr, nullptr},
        ParseCase{"x=ab%", false, nullptr, nullptr}, ParseCase{"=value", false, nullptr, nullptr}));

TEST(FormLimitsTest, RefusesTooManyFieldsAndLongValues) {
    FormLimits limits;
    limits.maxFields = 3;
    limits.maxValueBytes = 8;
    std::string error;
    EXPECT_TRUE(FormData::Parse("a=1&b=2&c=3", limits, error));
    EXPECT_FALSE(FormData::Parse("a=1&b=2&c=3&d=4", limits, error));
    EXPECT_NE(error.find("too many"), std::string::npos);
    // Eight bytes fill maxValueBytes exactly and nine exceed it.
    EXPECT_TRUE(FormData::Parse("a=12345678", limits, error));
    EXPECT_FALSE(FormData::Parse("a=123456789", limits, error));
    // The limit is on the decoded value, so escapes do not smuggle a longer one in.
    EXPECT_FALSE(FormData::Parse("a=%41%41%41%41%41%41%41%41%41", limits, error));
}

TEST(FormEncodeTest, RoundTripsEveryByte) {
    std::string all;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
    // loop.
    for (int c = 0; c < 256; ++c)
        all.push_back(static_cast<char>(c));
    FormData form;
    form.Add("k", all);
    form.Add("token", "a+b/c=");
    std::string error;
    // The value limit of 1000 leaves room for the 256 decoded bytes.
    auto back = FormData::Parse(form.ToText(), FormLimits{1000, 64, 1000}, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->Get("k"), all);
    EXPECT_EQ(back->Get("token"), "a+b/c=");
}

}  // namespace
