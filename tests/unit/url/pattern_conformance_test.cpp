// Runs every entry of the URLPattern test data through UrlPattern. Entries the
// module does not pass are listed below with the reason; the test fails when
// one of them starts to pass (so the list stays honest) or another one fails.

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <map>
#include <set>
#include <string>

#include "testdata.hpp"
#include "veyra/url/url_pattern.hpp"

namespace veyra::url {
namespace {

// Index in urlpatterntestdata.json -> why the entry fails.
const std::map<int, std::string_view> known_failures = {
    {329, "ECMAScript refuses an empty iteration of a quantified group and leaves the group undefined; "
          "PCRE2 captures the empty string"},
    {351, "class set subtraction ([[a-z]--a]) is ECMAScript's v flag; PCRE2 10.42 has no class set operations"},
    {352, "class set subtraction ([[a-z]--a]) is ECMAScript's v flag; PCRE2 10.42 has no class set operations"},
    {353, "class set intersection ([\\d&&[0-1]]) is ECMAScript's v flag; PCRE2 10.42 has no class set operations"},
    {354, "class set intersection ([\\d&&[0-1]]) is ECMAScript's v flag; PCRE2 10.42 has no class set operations"},
};

using Groups = std::map<std::string, std::optional<std::string>>;

// Builds the init from the JSON object's string members. A key that is absent or holds something
// other than a string leaves its field unset, which differs from a field set to "".
UrlPatternInit init_from(const boost::json::object& object) {
  UrlPatternInit init;
  const auto get = [&object](std::string_view key) -> std::optional<std::string> {
    if (const boost::json::value* v = object.if_contains(key); v != nullptr && v->is_string()) {
      return std::string(v->as_string());
    }
    return std::nullopt;
  };
  // The table pairs each JSON key with a pointer to the matching member, so a field added to the
  // table is read here without further change.
  for (const auto& field : kUrlPatternInitFields) init.*field.member = get(field.key);
  return init;
}

// What construct() produced; error is true exactly when pattern is empty, so check_entry may
// dereference pattern once it has ruled out error.
struct Outcome {
  std::optional<UrlPattern> pattern;
  bool error = false;
};

// Calls the create() overload that fits the JSON argument list, which mirrors the arguments of the
// JavaScript constructor. The list is taken by value because an empty one is extended before any
// reference or view into it is taken.
Outcome construct(boost::json::array args) {
  Outcome outcome;
  if (args.empty()) args.push_back(boost::json::object());  // new URLPattern() is new URLPattern({})
  UrlPatternOptions options;
  for (const boost::json::value& arg : args) {
    // The first argument is the pattern itself, even when it is an object, so only later objects
    // are read as options. They are told apart by address, not by content.
    if (&arg == &args.front() || !arg.is_object()) continue;
    if (const boost::json::value* ignore = arg.as_object().if_contains("ignoreCase")) {
      options.ignore_case = ignore->as_bool();
    }
  }
  const boost::json::value& first = args.at(0);
  std::optional<std::string_view> base;
  // This view points into args, which therefore must stay unchanged until create() has returned.
  if (args.size() > 1 && args.at(1).is_string()) base = std::string_view(args.at(1).as_string());
  if (first.is_string()) {
    outcome.pattern = UrlPattern::create(std::string_view(first.as_string()), base, options);
  } else if (!base) {
    // An init together with a base string has no create() call: pattern stays empty and the entry
    // counts as refused, just like a pattern that create() turns down.
    outcome.pattern = UrlPattern::create(init_from(first.as_object()), options);
  }
  outcome.error = !outcome.pattern;
  return outcome;
}

// Maps a component name of the test data to its accessor. The last return takes every name not
// compared above, so an unknown key would be checked against the hash.
std::string_view component_pattern(const UrlPattern& p, std::string_view name) {
  if (name == "protocol") return p.protocol();
  if (name == "username") return p.username();
  if (name == "password") return p.password();
  if (name == "hostname") return p.hostname();
  if (name == "port") return p.port();
  if (name == "pathname") return p.pathname();
  if (name == "search") return p.search();
  return p.hash();
}

// Returns a reference into r, so the result must outlive its use. As above, an unmatched name
// yields the hash.
const UrlPatternComponentResult& component_result(const UrlPatternResult& r, std::string_view name) {
  if (name == "protocol") return r.protocol;
  if (name == "username") return r.username;
  if (name == "password") return r.password;
  if (name == "hostname") return r.hostname;
  if (name == "port") return r.port;
  if (name == "pathname") return r.pathname;
  if (name == "search") return r.search;
  return r.hash;
}

// An absent or non-string member reads as "", which is also the input expected of a component
// whose entry leaves "input" out.
std::string string_of(const boost::json::object& object, std::string_view key) {
  const boost::json::value* v = object.if_contains(key);
  return v != nullptr && v->is_string() ? std::string(v->as_string()) : std::string();
}

constexpr std::string_view component_names[] = {"protocol", "username", "password", "hostname",
                                                "port",     "pathname", "search",   "hash"};

// Empty when the entry behaves as expected; otherwise what went wrong.
std::string check_entry(const boost::json::object& entry) {
  const Outcome outcome = construct(entry.at("pattern").as_array());
  const boost::json::value* expected_obj = entry.if_contains("expected_obj");
  // The string "error" demands a refusal. An object lists pattern strings to compare, and without
  // the member it is enough that the pattern constructs.
  if (expected_obj != nullptr && expected_obj->is_string() && expected_obj->as_string() == "error") {
    return outcome.error ? "" : "constructed a pattern that must be refused";
  }
  if (outcome.error) return "refused a valid pattern";
  const UrlPattern& pattern = *outcome.pattern;
  if (expected_obj != nullptr && expected_obj->is_object()) {
    // Only the components named in the entry are compared; the others go unchecked at this step.
    for (const auto& [key, value] : expected_obj->as_object()) {
      if (component_pattern(pattern, key) != std::string_view(value.as_string())) {
        return "pattern string of " + std::string(key) + " is '" + std::string(component_pattern(pattern, key)) +
               "', expected '" + std::string(value.as_string()) + "'";
      }
    }
  }
  const boost::json::value* inputs = entry.if_contains("inputs");
  // An entry without inputs tests construction alone and is done here.
  if (inputs == nullptr) return "";
  boost::json::array args = inputs->as_array();
  if (args.empty()) args.push_back(boost::json::object());  // exec() without arguments matches {}
  std::optional<std::string_view> base;
  if (args.size() > 1 && args.at(1).is_string()) base = std::string_view(args.at(1).as_string());
  PatternError error{};
  bool errored = false;
  std::optional<UrlPatternResult> result;
  if (args.at(0).is_string()) {
    result = pattern.exec(std::string_view(args.at(0).as_string()), base);
  } else {
    // Starts from a value other than base_url_with_init, so that errored becomes true only when
    // exec() itself reports that error. An ordinary mismatch leaves result empty and errored
    // false.
    error = PatternError::pattern_too_long;
    result = pattern.exec(init_from(args.at(0).as_object()), base, &error);
    errored = error == PatternError::base_url_with_init;
  }
  // For a string input, test() has to agree with whether exec() returned a result. For an object
  // the empty string only fills the argument, and the second condition discards the answer.
  if (pattern.test(args.at(0).is_string() ? std::string_view(args.at(0).as_string()) : "", base) != result.has_value() &&
      args.at(0).is_string()) {
    return "test() and exec() disagree";
  }
  const boost::json::value* expected_match = entry.if_contains("expected_match");
  if (expected_match == nullptr) return "";
  const boost::json::value& expected = *expected_match;
  // A string here means that matching must end in an error, while null means a plain mismatch.
  // errored is therefore looked at before null, or an error would pass as "no match".
  if (expected.is_string()) return errored ? "" : "matching must fail with an error";
  if (errored) return "matching failed with an error";
  if (expected.is_null()) return result ? "matched an input that must not match" : "";
  if (!result) return "did not match";
  // Components named here are expected to have no groups at all, in contrast to the default group
  // "0" set below.
  std::set<std::string> exactly_empty;
  if (const boost::json::value* v = entry.if_contains("exactly_empty_components")) {
    for (const auto& name : v->as_array()) exactly_empty.insert(std::string(name.as_string()));
  }
  // Walks the component names rather than the keys of expected_match, so a component the entry
  // leaves out is held to its defaults: an empty input and, unless it is listed as exactly empty,
  // group "0" with an empty value.
  for (std::string_view name : component_names) {
    std::string expected_input;
    Groups expected_groups;
    if (const boost::json::value* component = expected.as_object().if_contains(name)) {
      expected_input = string_of(component->as_object(), "input");
      const boost::json::value* groups = component->as_object().if_contains("groups");
      if (groups == nullptr) continue;  // only the input is given
      for (const auto& [group, value] : groups->as_object()) {
        // null stands for a group that took no part in the match and becomes nullopt, which does
        // not compare equal to a group that captured "".
        expected_groups[std::string(group)] =
            value.is_null() ? std::nullopt : std::optional<std::string>(std::string(value.as_string()));
      }
    } else if (!exactly_empty.contains(std::string(name))) {
      // A component the pattern leaves open acts as a wildcard, and against an empty input that
      // wildcard captures "" as group "0".
      expected_groups["0"] = "";
    }
    const UrlPatternComponentResult& actual = component_result(*result, name);
    if (actual.input != expected_input) {
      return std::string(name) + " input is '" + actual.input + "', expected '" + expected_input + "'";
    }
    // Copying into a map makes the comparison independent of the order in which the groups were
    // reported.
    const Groups actual_groups(actual.groups.begin(), actual.groups.end());
    const boost::json::value* component = expected.as_object().if_contains(name);
    const bool groups_given = component == nullptr || component->as_object().contains("groups");
    if (groups_given && actual_groups != expected_groups) return std::string(name) + " groups differ";
  }
  return "";
}

// Holds the list and the results to each other in both directions: a failure must be listed, and a
// listed entry must fail.
TEST(UrlPatternConformance, EntriesBehaveAsTheTestDataExpectsApartFromTheListedOnes) {
  const boost::json::array entries = test::load_testdata("wpt-urlpattern/urlpatterntestdata.json");
  // known_failures is keyed by position, so the size is asserted before any index is used. Test
  // data with entries added or removed stops here instead of blaming the wrong entries.
  ASSERT_EQ(entries.size(), 369u);
  int passed = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string problem = check_entry(entries[i].as_object());
    const auto known = known_failures.find(static_cast<int>(i));
    if (problem.empty()) {
      ++passed;
      EXPECT_EQ(known, known_failures.end()) << "entry " << i << " passes now; drop it from the list";
    } else {
      EXPECT_NE(known, known_failures.end())
          << "entry " << i << ": " << problem << "\n  " << boost::json::serialize(entries[i]);
    }
  }
  // A floor that holds even if the list grows. For 369 entries the right side is 35055, so at
  // least 351 must pass; with only the five listed entries failing, 364 do.
  EXPECT_GE(passed * 100, 95 * static_cast<int>(entries.size()));
}

}  // namespace
}  // namespace veyra::url
