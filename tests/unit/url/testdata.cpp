/*
 * Reads the JSON data files for the URL tests, replacing lone surrogate escapes before parsing,
 * and offers a tolerant lookup of string members.
 */
#include "testdata.hpp"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include <fstream>
#include <sstream>

#include "lone_surrogates.hpp"

namespace veyra::url::test {

boost::json::array load_testdata(std::string_view relative) {
  const std::string path = std::string(VEYRA_TESTDATA_DIR) + "/" + std::string(relative);
  std::ifstream file(path, std::ios::binary);
  // EXPECT is used because ASSERT needs a void function. Execution goes on, and parsing the empty
  // text of a missing file throws.
  EXPECT_TRUE(file.good()) << "missing test data: " << path;
  std::stringstream text;
  text << file.rdbuf();
  boost::json::value parsed = boost::json::parse(url_tool::replace_lone_surrogates(text.str()));
  return std::move(parsed.as_array());
}

std::string string_member(const boost::json::value& object, std::string_view key,
                          std::string_view fallback) {
  if (const boost::json::object* o = object.if_object()) {
    if (const boost::json::value* v = o->if_contains(key)) {
      if (const boost::json::string* s = v->if_string()) return std::string(*s);
    }
  }
  return std::string(fallback);
}

}  // namespace veyra::url::test
