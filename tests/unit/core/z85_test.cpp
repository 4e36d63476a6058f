/*
 * Checks encode and decode against each other's side of a shared JSON file of byte and text pairs,
 * then the errors for input that cannot be converted.
 */
#include "veyra/core/z85.hpp"

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace veyra::z85 {
namespace {

TEST(Z85, EncodesAndDecodesTheSharedVectors) {
  std::ifstream file(VEYRA_TESTDATA_DIR "/z85.json");
  ASSERT_TRUE(file) << "missing " VEYRA_TESTDATA_DIR "/z85.json";
  std::stringstream text;
  text << file.rdbuf();
  const auto vectors = boost::json::parse(text.str()).as_array();
  // An empty list would let the loop below pass without checking anything.
  ASSERT_FALSE(vectors.empty());
  for (const auto& entry : vectors) {
    std::vector<std::uint8_t> bytes;
    for (const auto& byte : entry.at("bytes").as_array()) bytes.push_back(static_cast<std::uint8_t>(byte.as_int64()));
    const std::string expected(entry.at("text").as_string());
    EXPECT_EQ(encode(bytes), expected);
    EXPECT_EQ(decode(expected), bytes);
  }
}

TEST(Z85, RefusesLengthsThatAreNotWholeGroups) {
  const std::uint8_t three[] = {1, 2, 3};
  EXPECT_EQ(encode(three), std::unexpected(Error::LengthNotMultipleOfFour));
  EXPECT_EQ(decode("abcd"), std::unexpected(Error::LengthNotMultipleOfFive));
  // Five characters pass the length check, so it is the quote that is refused.
  EXPECT_EQ(decode("abc\"e"), std::unexpected(Error::InvalidCharacter));
  // Each # is the digit 84, so the group is worth 85^5 - 1 = 4437053124.
  EXPECT_EQ(decode("#####"), std::unexpected(Error::InvalidCharacter));  // above 2^32 - 1
  EXPECT_EQ(error_text(Error::LengthNotMultipleOfFour), "Z85 input length must be a multiple of 4");
}

}  // namespace
}  // namespace veyra::z85
