#pragma once
// Loads the web-platform-tests data files shared by the url tests.

#include <boost/json/array.hpp>
#include <boost/json/value.hpp>

#include <string>
#include <string_view>

namespace veyra::url::test {

// Reads VEYRA_TESTDATA_DIR/<relative> as a JSON array (lone surrogate escapes
// become U+FFFD first). Fails the calling test when the file is missing.
boost::json::array load_testdata(std::string_view relative);

// Member as a string, or fallback when absent or not a string.
std::string string_member(const boost::json::value& object, std::string_view key,
                          std::string_view fallback = "");

}  // namespace veyra::url::test
