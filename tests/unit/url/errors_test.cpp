/*
 * Pins the exact wording of both error enums of the URL code by walking each numeric value from
 * zero to its count and comparing to_text with a table. A table is indexed by the enumerator's
 * value, so its order has to follow the enum. Rewording, reordering or adding an enumerator needs
 * the same change here.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tool_errors.hpp"
#include "veyra/url/url_errors.hpp"

namespace veyra::url {
namespace {

TEST(UrlErrors, EveryPatternErrorHasItsText) {
  // The array takes its size from the count: surplus texts do not compile, while a missing one
  // leaves an empty view that the comparison below then meets.
  const std::string_view expected[pattern_error_count] = {
      "the base URL is not a valid URL",
      "a base URL cannot be combined with a URL pattern init",
      "a relative URL pattern needs a base URL",
      "the URL pattern has an invalid character, an unterminated escape or a malformed group",
      "the URL pattern has an unexpected token",
      "the URL pattern repeats a group name",
      "a regular expression of the URL pattern does not compile",
      "the protocol of the URL pattern is not valid",
      "the username of the URL pattern is not valid",
      "the password of the URL pattern is not valid",
      "the hostname of the URL pattern is not valid",
      "the port of the URL pattern is not valid",
      "the pathname of the URL pattern is not valid",
      "the search of the URL pattern is not valid",
      "the hash of the URL pattern is not valid",
      "the URL pattern is too long",
  };
  for (std::uint8_t i = 0; i < pattern_error_count; ++i) {
    // The index is printed as int because a uint8_t would stream as a character.
    EXPECT_EQ(to_text(static_cast<PatternError>(i)), expected[i]) << int{i};
  }
}

TEST(UrlErrors, EveryToolErrorHasItsText) {
  using url_tool::ToolError;
  const std::string_view expected[url_tool::tool_error_count] = {
      "the line is not valid JSON",
      "the line is not a JSON object",
      "\"input\" is missing",
      "\"input\" must be a string",
      "\"base\" must be a string or null",
      "\"pattern\" is missing",
      "\"pattern\" and \"input\" must be strings or objects",
      "components, \"baseURL\" and \"inputBaseURL\" must be strings",
      "\"options\" must be an object with a boolean \"ignoreCase\"",
      "\"pattern\" and \"label\" must be strings",
  };
  for (std::uint8_t i = 0; i < url_tool::tool_error_count; ++i) {
    EXPECT_EQ(url_tool::to_text(static_cast<ToolError>(i)), expected[i]) << int{i};
  }
}

}  // namespace
}  // namespace veyra::url
