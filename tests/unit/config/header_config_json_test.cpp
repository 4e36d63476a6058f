// The security headers' JSON form: the three value forms, either spelling of
// the permissions header, and the faults named by key.

#include "veyra/config/header_config_json.hpp"

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

namespace veyra::config {
namespace {

// boost::json::parse throws on malformed text, so callers must pass valid JSON; the returned error
// covers faults in the value's shape, not in its syntax.
std::expected<HeaderConfig, ConfigError> read(std::string_view text) {
  return read_header_config(boost::json::parse(text));
}

TEST(HeaderConfigJson, ReadsEachFormAndSendsThePermissionsHeaderUnderItsStandardName) {
  for (const std::string_view key : {"Permissions-Policy", "Permission-Policy"}) {
    // The raw strings need the `json` delimiter because the text itself holds `)"`, which would
    // end a plain raw string. Four keys go in but three headers come out, as a null value counts
    // as not configured.
    const auto config = read(std::string(R"json({"Cross-Origin-Opener-Policy": "same-origin",
        "Access-Control-Allow-Methods": ["GET", "POST"], ")json") + std::string(key) +
                             R"json(": {"camera": "()", "geolocation": "(self)"}, "Timing-Allow-Origin": null})json");
    ASSERT_TRUE(config) << config.error().message();
    const auto headers = configured_headers(*config);
    ASSERT_EQ(headers.size(), 3u) << key;
    EXPECT_EQ(headers[0].name, "Access-Control-Allow-Methods");
    EXPECT_EQ(headers[0].value, "GET, POST");
    EXPECT_EQ(headers[1].name, "Cross-Origin-Opener-Policy");
    EXPECT_EQ(headers[1].value, "same-origin");
    EXPECT_EQ(headers[2].name, "Permissions-Policy");
    EXPECT_EQ(headers[2].value, "camera (); geolocation (self)");
  }
}

TEST(HeaderConfigJson, NamesTheFault) {
  // Both spellings of the permissions header fill one field, so giving both is a duplicate,
  // reported under the standard name whichever came second. Keys are matched with regard to case.
  // A bad element of an array is answered with the text for all three forms, a bad value inside an
  // object with `expected a string`.
  const std::vector<std::pair<std::string_view, std::string>> rows{
      {R"({"Permissions-Policy": "a", "Permission-Policy": "b"})", "duplicate field `Permissions-Policy`"},
      {R"({"permissions-policy": "a"})", "unknown field `permissions-policy`, expected one of "},
      {R"({"X-Content-Type-Options": 1})",
       "invalid type: integer, expected a string, an array of strings or an object of strings"},
      {R"({"Access-Control-Allow-Headers": ["a", true]})",
       "invalid type: boolean, expected a string, an array of strings or an object of strings"},
      {R"({"Permission-Policy": {"camera": 1}})", "invalid type: integer, expected a string"},
      {R"(["Permissions-Policy"])", "invalid type: array, expected an object of headers"},
  };
  for (const auto& [text, message] : rows) {
    const auto config = read(text);
    ASSERT_FALSE(config) << text;
    // Only the start is compared, because the unknown field message goes on to list the accepted
    // keys.
    EXPECT_TRUE(config.error().message().starts_with(message)) << text << " → " << config.error().message();
  }
}

}  // namespace
}  // namespace veyra::config
