// Event names, targets and the filter table.
#include "veyra/event/event_name.hpp"
#include "veyra/event/event_target.hpp"
#include "veyra/event/page_scripts.hpp"

#include <gtest/gtest.h>
#include <boost/json/parse.hpp>

#include <array>

namespace veyra::event {
namespace {

// A name is judged as decoded UTF-8, not byte by byte, so letters and digits outside ASCII pass.
// One malformed sequence refuses the whole name, even after good letters as in the "bad" row. The
// empty name counts as valid.
TEST(EventName, LettersAndDigitsOfAnyScriptAndFourMarksPass) {
  struct Case {
    const char* name;
    bool valid;
  };
  // A hex escape takes in every hex digit that follows it, so the b and e after the two-byte ü are
  // written as escapes too; r is no hex digit and can stand plain.
  const Case cases[] = {
      {"", true},
      {"veyra://close-requested", true},
      {"a/b:c_d-e", true},
      {"Zahl42", true},
      {"\xC3\xBC\x62\x65r", true},         // über
      {"\xE6\x97\xA5\xE6\x9C\xAC", true},  // 日本
      {"\xD9\xA3", true},                  // ARABIC-INDIC DIGIT THREE
      {"\xE2\x85\xAB", true},              // ROMAN NUMERAL TWELVE (a letter number)
      {"a b", false},
      {"a.b", false},
      {"it's", false},
      {"a\\b", false},
      {"x\xC2\xA0y", false},    // NO-BREAK SPACE
      {"\xE2\x80\xA8", false},  // LINE SEPARATOR
      {"bad\xFF", false},       // not UTF-8
      {"\xC3", false},          // truncated sequence
  };
  for (const auto& c : cases) EXPECT_EQ(is_valid_event_name(c.name), c.valid) << c.name;
}

// The filter is not symmetric in kind: a label-only target reaches each labeled kind with that
// label, while a Window target reaches only Window and label-only listeners.
TEST(EventTarget, FilterTableMatchesListenersByKindAndLabel) {
  using enum TargetKind;
  // The order is fixed by the rows below: listeners[i] is judged against matches[i].
  const std::array<EventTarget, 6> listeners = {EventTarget::any(),           EventTarget::labeled("main"),
                                                EventTarget::app(),           EventTarget::window("main"),
                                                EventTarget::webview("main"), EventTarget::webview_window("main")};
  // Rows: the emit target; columns: the listeners above, in the same order.
  struct Row {
    EventTarget emitted;
    // A row with too few values would still compile and fill up with false, so a new listener
    // needs a new column in every row.
    std::array<bool, 6> matches;
  };
  // Take the second row: Window("main") is true at index 1, the label-only listener, and at index
  // 3, the Window listener. Index 5 stays false because WebviewWindow is a kind of its own, even
  // under the same label.
  const Row rows[] = {
      {EventTarget::labeled("main"), {false, true, false, true, true, true}},
      {EventTarget::window("main"), {false, true, false, true, false, false}},
      {EventTarget::webview("main"), {false, true, false, false, true, false}},
      {EventTarget::webview_window("main"), {false, true, false, false, false, true}},
      {EventTarget::app(), {false, false, true, false, false, false}},
      {EventTarget::any(), {true, false, false, false, false, false}},
      {EventTarget::labeled("other"), {false, false, false, false, false, false}},
      {EventTarget::window("other"), {false, false, false, false, false, false}},
  };
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < listeners.size(); ++i) {
      EXPECT_EQ(filter_target(row.emitted, listeners[i]), row.matches[i])
          << to_json(row.emitted) << " -> " << to_json(listeners[i]);
    }
  }
  // A listener for Any hears everything; with no filter everyone does.
  const TargetFilter to_window = [](const EventTarget& t) { return filter_target(EventTarget::window("x"), t); };
  // The filter alone would refuse this listener, as column 0 of the Window rows shows, so the pass
  // comes from listener_matches itself.
  EXPECT_TRUE(listener_matches(EventTarget::any(), &to_window));
  EXPECT_TRUE(listener_matches(EventTarget::app(), nullptr));
  EXPECT_FALSE(listener_matches(EventTarget::app(), &to_window));
}

// The exact string comparison fixes key order and spacing as well as content. The round trip then
// covers all six kinds.
TEST(EventTarget, JsonFormIsKindThenLabelWithoutSpacesAndReadsBack) {
  EXPECT_EQ(to_json(EventTarget::any()), R"({"kind":"Any"})");
  EXPECT_EQ(to_json(EventTarget::app()), R"({"kind":"App"})");
  EXPECT_EQ(to_json(EventTarget::webview_window("main")), R"({"kind":"WebviewWindow","label":"main"})");
  EXPECT_EQ(to_json(EventTarget::labeled("a\"b")), R"({"kind":"AnyLabel","label":"a\"b"})");
  for (auto target : {EventTarget::any(), EventTarget::labeled("l"), EventTarget::app(), EventTarget::window("w"),
                      EventTarget::webview("v"), EventTarget::webview_window("m")}) {
    // The parser throws on malformed JSON, so a badly escaped label would fail here before the
    // reader sees it.
    auto read = target_from_json(boost::json::parse(to_json(target)));
    ASSERT_TRUE(read.has_value()) << read.error();
    EXPECT_EQ(*read, target);
  }
}

// Each input is well-formed JSON, so the message comes from the target reader and not from the
// parser. An unknown kind is reported as such even though the label is absent too.
TEST(EventTarget, MalformedTargetsAreRefusedWithTheReadersMessage) {
  struct Case {
    const char* json;
    const char* error;
  };
  const Case cases[] = {
      {R"("Any")", "invalid type: expected an event target object"},
      {R"({})", "missing field `kind`"},
      {R"({"kind":1})", "invalid type: expected a string for `kind`"},
      {R"({"kind":"Everyone"})",
       "unknown variant `Everyone`, expected one of `Any`, `AnyLabel`, `App`, `Window`, `Webview`, `WebviewWindow`"},
      {R"({"kind":"Window"})", "missing field `label`"},
      {R"({"kind":"Webview","label":7})", "invalid type: expected a string for `label`"},
  };
  for (const auto& c : cases) {
    auto read = target_from_json(boost::json::parse(c.json));
    // This stops the test first, because error() has a meaning only when there is no value.
    ASSERT_FALSE(read.has_value()) << c.json;
    EXPECT_EQ(read.error(), c.error) << c.json;
  }
  // Kinds without a label ignore one.
  EXPECT_EQ(target_from_json(boost::json::parse(R"({"kind":"App","label":"x"})")).value(), EventTarget::app());
}

TEST(EventScripts, EmitScriptIsOneLineWithThePayloadAsAnExpressionAndTheIdList) {
  const std::uint32_t ids[] = {0, 3};
  // The second argument is the number of ids to write: 2 takes both, 0 gives an empty list
  // whatever the array holds.
  EXPECT_EQ(ids_json(ids, 2), "[0,3]");
  EXPECT_EQ(ids_json(ids, 0), "[]");
  // The payload is pasted as a bare JavaScript expression, while the event name sits between
  // single quotes. The "fn &&" guard makes the script do nothing in a page that has not defined
  // the function.
  EXPECT_EQ(emit_js_script(kListenersFunction, "veyra://resize", R"({"width":1,"height":2})", "[0,3]"),
            "(function () { const fn = window['__internal_unstable_listeners_function_id__']; fn && "
            "fn({event: 'veyra://resize', payload: {\"width\":1,\"height\":2}}, [0,3]) })()");
  // A payload holding the id marker is not scanned again.
  const EmitScript script(kListenersFunction, "e", R"("__RAW_ids__")");
  EXPECT_EQ(script.with_ids("[1]"),
            "(function () { const fn = window['__internal_unstable_listeners_function_id__']; fn && "
            "fn({event: 'e', payload: \"__RAW_ids__\"}, [1]) })()");
  // The two names differ only in "function" and "object", eight letters against six, hence 43 and
  // 41.
  EXPECT_EQ(kListenersFunction.size(), 43u);
  EXPECT_EQ(kListenersObject.size(), 41u);
}

TEST(EventScripts, PluginScriptDefinesUnregisterListenerFromTheUnlistenScript) {
  const auto script = event_plugin_script(kListenersObject);
  EXPECT_NE(script.find("Object.defineProperty(window, '__VEYRA_EVENT_PLUGIN_INTERNALS__', {"), std::string::npos);
  EXPECT_NE(script.find("unregisterListener: (event, eventId) => (function () {"), std::string::npos);
  // The fallback to an empty object keeps the lookup from throwing in a page that has no listener
  // table yet.
  EXPECT_NE(script.find("const listeners = (window['__internal_unstable_listeners_object_id__'] || {})[event]"),
            std::string::npos);
  EXPECT_NE(script.find("unregisterCallback(listeners[eventId].handlerId)"), std::string::npos);
  // A marker left over would mean that a placeholder of the script template was not filled in.
  EXPECT_EQ(script.find("__RAW_"), std::string::npos);
}

}  // namespace
}  // namespace veyra::event
