// Runs every entry of the WHATWG URL test data through Url::parse.

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <string>

#include "testdata.hpp"
#include "veyra/url/url.hpp"

namespace veyra::url {
namespace {

using test::string_member;

std::string describe(const boost::json::value& entry) { return boost::json::serialize(entry); }

TEST(UrlConformance, EveryUrlTestDataEntryParsesAsExpected) {
  const boost::json::array entries = test::load_testdata("wpt-url/urltestdata.json");
  int checked = 0;
  for (const boost::json::value& entry : entries) {
    if (!entry.is_object()) continue;  // comments
    ++checked;
    const std::string input = string_member(entry, "input");
    const boost::json::value& base_value = entry.at("base");
    // Stays empty when the entry's base is not a string, and the input is then parsed without a
    // base.
    std::optional<Url> base;
    if (base_value.is_string()) {
      base = Url::parse(std::string_view(base_value.as_string()));
      ASSERT_TRUE(base.has_value()) << "base must parse: " << describe(entry);
    }
    const std::optional<Url> url = Url::parse(input, base ? &*base : nullptr);
    if (entry.as_object().contains("failure")) {
      // The message is evaluated only when the check fails, which is when url holds a value to
      // dereference.
      EXPECT_FALSE(url.has_value()) << describe(entry) << "\n  got " << url->href();
      continue;
    }
    ASSERT_TRUE(url.has_value()) << describe(entry);
    EXPECT_EQ(url->href(), string_member(entry, "href")) << describe(entry);
    // Not every entry states an origin, so it is compared only when given. The members below are
    // read with a fallback of "", so a missing one would be expected to be empty.
    if (entry.as_object().contains("origin")) {
      EXPECT_EQ(url->origin(), string_member(entry, "origin")) << describe(entry);
    }
    EXPECT_EQ(url->protocol(), string_member(entry, "protocol")) << describe(entry);
    EXPECT_EQ(url->username(), string_member(entry, "username")) << describe(entry);
    EXPECT_EQ(url->password(), string_member(entry, "password")) << describe(entry);
    EXPECT_EQ(url->host(), string_member(entry, "host")) << describe(entry);
    EXPECT_EQ(url->hostname(), string_member(entry, "hostname")) << describe(entry);
    EXPECT_EQ(url->port(), string_member(entry, "port")) << describe(entry);
    EXPECT_EQ(url->pathname(), string_member(entry, "pathname")) << describe(entry);
    EXPECT_EQ(url->search(), string_member(entry, "search")) << describe(entry);
    EXPECT_EQ(url->hash(), string_member(entry, "hash")) << describe(entry);
    // The serialisation is a fixed point of the parser.
    const std::optional<Url> reparsed = Url::parse(url->href());
    // Parsing href() again must succeed and give the same text, which catches a serialisation that
    // changes meaning when read back.
    ASSERT_TRUE(reparsed.has_value()) << describe(entry);
    EXPECT_EQ(reparsed->href(), url->href()) << describe(entry);
  }
  // Pins the number of entries run, so that truncated data or objects skipped by mistake cannot
  // pass unnoticed.
  EXPECT_EQ(checked, 891);
}

// Places each input as the host of an https URL; a null output means that the host, and with it
// the whole URL, must be refused.
TEST(UrlConformance, EveryToAsciiEntryGivesTheExpectedHost) {
  const boost::json::array entries = test::load_testdata("wpt-url/toascii.json");
  int checked = 0;
  for (const boost::json::value& entry : entries) {
    if (!entry.is_object()) continue;
    ++checked;
    const std::string input = string_member(entry, "input");
    const boost::json::value& output = entry.at("output");
    // The fixed "/x" after the host shows where the host ended: an input that spilled into the
    // path would change pathname().
    const std::optional<Url> url = Url::parse("https://" + input + "/x");
    if (output.is_null()) {
      EXPECT_FALSE(url.has_value()) << describe(entry) << "\n  got " << url->href();
      continue;
    }
    ASSERT_TRUE(url.has_value()) << describe(entry);
    // No port is given, so host() and hostname() must be the same text.
    EXPECT_EQ(url->host(), std::string_view(output.as_string())) << describe(entry);
    EXPECT_EQ(url->hostname(), std::string_view(output.as_string())) << describe(entry);
    EXPECT_EQ(url->pathname(), "/x") << describe(entry);
  }
  EXPECT_EQ(checked, 87);
}

}  // namespace
}  // namespace veyra::url
