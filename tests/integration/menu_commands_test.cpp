// The "menu" command set through the bridge, on the in-memory facility: each
// command's answer and what it did to the model and the native menus, the
// kind gates, hostile payloads, and the channels through which pages hear
// their own items.

#include "bridge_fixture.hpp"
#include "veyra/menu/menu_channels.hpp"
#include "veyra/menu/menu_manager.hpp"

#include <gmock/gmock.h>

#include <regex>

namespace veyra::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// SetUp grants exactly these names. A command that is missing here is refused by the ACL before
// its own code runs, so a new command has to be added before a test can call it.
inline const std::vector<std::string> kMenuCommands = {
    "new", "create_default", "append", "prepend", "insert", "remove", "remove_at", "items",
    "get", "popup", "set_as_app_menu", "set_as_window_menu", "text", "set_text", "is_enabled", "set_enabled",
    "set_accelerator", "set_as_windows_menu_for_nsapp", "set_as_help_menu_for_nsapp", "is_checked", "set_checked",
    "set_icon"};

// ok holds when the Veyra-Response header says "ok"; body is the unparsed text of the answer,
// which for an error is usually a JSON string.
struct Answer {
  bool ok = false;
  std::string body;
  // Throws when the body is not JSON, as with "<no answer>", so check ok first.
  boost::json::value json() const { return boost::json::parse(body); }
};

class MenuCommandsTest : public BridgeTest {
 protected:
  void SetUp() override {
    // Each command is allowed for local pages of "main" and "second". A test that opens a page
    // under another label would see ACL refusals.
    acl::ResolvedTables tables;
    for (const auto& name : kMenuCommands) {
      tables.allowed["plugin:menu|" + name].push_back(
          acl::ResolvedCommand{acl::ExecutionContext::local(), {"main", "second"}, {}, {}});
    }
    auto context = tovenmark::make_context(tovenmark::assets());
    // Without this, windows from the configuration would open as well, and the test that takes the
    // first window could get the wrong one.
    context.config.app.windows.clear();
    // Has to happen before build(), which takes the context over by move.
    context.runtime_authority = RuntimeAuthority({}, std::move(tables));
    auto built = Builder("macos").build(std::move(context), facility);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without an
    // app.
    ASSERT_TRUE(built.has_value()) << built.error().text();
    app.emplace(std::move(*built));
    main = open("main");
  }

  // Calls a menu command as the page does and waits for its answer.
  Answer call(const Page& page, std::string_view command, const std::string& args = "{}") {
    auto exchange = send(page, post_keyed("plugin:menu|" + std::string(command), args));
    drain();
    // The text is not JSON and ok is false, so a lost answer fails the caller's check and does not
    // look like an empty result.
    if (!exchange->response) return {false, "<no answer>"};
    return {header(*exchange->response, "Veyra-Response") == "ok", body_text(*exchange->response)};
  }
  Answer call(std::string_view command, const std::string& args = "{}") { return call(main, command, args); }

  // "new" of one kind: the new object's rid.
  std::uint32_t make(const Page& page, std::string_view kind, const std::string& options = "null",
                     std::uint32_t handler = 1) {
    // Puts the request together as text, so options must itself be valid JSON. Kind "Check" with
    // options {"id":"c"} and handler 5 sends
    // {"kind":"Check","options":{"id":"c"},"handler":"__CHANNEL__:5"}.
    const auto answer = call(page, "new",
                             R"({"kind":")" + std::string(kind) + R"(","options":)" + options +
                                 R"(,"handler":"__CHANNEL__:)" + std::to_string(handler) + R"("})");
    EXPECT_TRUE(answer.ok) << kind << " " << answer.body;
    // The failure is already recorded; 0 lets the test go on without parsing an error text as an
    // array.
    if (!answer.ok) return 0;
    // "new" answers with an array whose first entry is the rid.
    return static_cast<std::uint32_t>(answer.json().as_array().at(0).as_int64());
  }
  std::uint32_t make(std::string_view kind, const std::string& options = "null") { return make(main, kind, options); }

  menu::MenuManager& menus() { return *menu::menu_manager(handle()); }

  // The key of the shown object with that id, anywhere in the main menu.
  std::optional<facility::MenuObjectKey> shown_key(std::string_view id) {
    // Searches what the facility shows and not the model, so an object that is in no installed
    // menu is not found.
    const auto& shown = facility.main_menu();
    if (!shown) return std::nullopt;
    // Walks the tree with its own stack, last child first. If two shown objects share an id, the
    // one met first in that order wins, which need not be the upper one.
    std::vector<const facility::MenuNode*> stack;
    for (const auto& node : shown->children) stack.push_back(&node);
    while (!stack.empty()) {
      const auto* node = stack.back();
      stack.pop_back();
      if (node->id == id) return node->key;
      for (const auto& child : node->children) stack.push_back(&child);
    }
    return std::nullopt;
  }

  // The channel messages a page received, as "channel:message".
  std::vector<std::string> channel_messages(const Page& page) {
    // Catches the channel id and the quoted message: runCallback(7, { message: "shared", index...
    // becomes 7:"shared". A message with a quote inside, or one that is not a string, would not be
    // caught in full.
    static const std::regex pattern(R"(runCallback\(([0-9]+), \{ message: ("[^"]*"), index)");
    std::vector<std::string> out;
    // Reads the page's scripts from the beginning, so a later call returns the earlier messages
    // again and the expected lists grow through a test.
    for (const auto& script : view(page).evaluated) {
      std::smatch match;
      if (std::regex_search(script, match, pattern)) out.push_back(match[1].str() + ":" + match[2].str());
    }
    return out;
  }

  // The channels the page was told had ended.
  std::vector<std::string> ended(const Page& page) {
    // The end notice has "end: true" where a message has "message:", so the two patterns never
    // match the same call.
    static const std::regex pattern(R"(runCallback\(([0-9]+), \{ end: true)");
    std::vector<std::string> out;
    for (const auto& script : view(page).evaluated) {
      std::smatch match;
      if (std::regex_search(script, match, pattern)) out.push_back(match[1].str());
    }
    return out;
  }

  void activate(std::string_view id) {
    const auto key = shown_key(id);
    // A failed ASSERT leaves only this helper. The calling test goes on and fails later at its own
    // expectations.
    ASSERT_TRUE(key) << id;
    ASSERT_TRUE(facility.choose_menu_item(*key));
    drain();
    // The second drain() runs what the first may have queued, so that the channel's script is in
    // the page before the caller looks.
    drain();
  }

  static std::string rid(std::uint32_t id) { return std::to_string(id); }

  Page main;
};

// One row per command: its arguments (with $M, $S, $I, $C, $X, $P standing
// for the rids of a menu, submenu, item, check item, icon item and
// predefined item made beforehand) and the answer, where "#" stands for any
// rid.
TEST_F(MenuCommandsTest, EachCommandAnswersAndChangesTheModel) {
  const auto M = make("Menu", R"({"id":"m"})");
  const auto S = make("Submenu", R"({"id":"s","text":"&File"})");
  const auto I = make("MenuItem", R"({"id":"i","text":"Open","accelerator":"CmdOrCtrl+O"})");
  const auto C = make("Check", R"({"id":"c"})");
  const auto X = make("Icon", R"({"id":"x","text":"Pic"})");
  const auto P = make("Predefined", R"({"item":"Copy"})");
  // Replaces each name wherever it occurs: with S as 12, {"rid":$S} becomes {"rid":12}. Searching
  // from the start again always ends, since the digits put in hold no "$".
  auto fill = [&](std::string text) {
    const std::pair<std::string_view, std::uint32_t> names[] = {{"$M", M}, {"$S", S}, {"$I", I},
                                                               {"$C", C}, {"$X", X}, {"$P", P}};
    for (const auto& [name, value] : names) {
      for (auto at = text.find(name); at != std::string::npos; at = text.find(name)) {
        text.replace(at, name.size(), rid(value));
      }
    }
    return text;
  };
  struct Row {
    std::string_view command;
    std::string args;
    std::string answer;
  };
  // The rows build on each other, so their order matters. The submenu starts as i, c; prepend puts
  // x and then the Copy item in front; insert puts n at 2, which gives Copy, x, n, i, c. Removing
  // x and then position 1, now n, leaves Copy, i, c, so position 3 is past the end and answers
  // null. The set_as commands answer with the menu that was there before, or null, and an unknown
  // window gives null, not an error.
  const std::vector<Row> rows = {
      {"append", R"({"rid":$M,"kind":"Menu","items":[[$S,"Submenu"]]})", "null"},
      {"append", R"({"rid":$S,"kind":"Submenu","items":[[$I,"MenuItem"],[$C,"Check"]]})", "null"},
      {"prepend", R"({"rid":$S,"kind":"Submenu","items":[[$X,"Icon"],[$P,"Predefined"]]})", "null"},
      {"insert", R"({"rid":$S,"kind":"Submenu","items":[{"id":"n","text":"New"}],"position":2})", "null"},
      {"items", R"({"rid":$S,"kind":"Submenu"})",
       R"([[#,"cpy","Predefined"],[#,"x","Icon"],[#,"n","MenuItem"],[#,"i","MenuItem"],[#,"c","Check"]])"},
      {"get", R"({"rid":$M,"kind":"Menu","id":"s"})", R"([#,"s","Submenu"])"},
      {"get", R"({"rid":$M,"kind":"Menu","id":"i"})", "null"},  // direct children only
      {"remove", R"({"rid":$S,"kind":"Submenu","item":[$X,"Icon"]})", "null"},
      {"remove_at", R"({"rid":$S,"kind":"Submenu","position":1})", R"([#,"n","MenuItem"])"},
      {"remove_at", R"({"rid":$S,"kind":"Submenu","position":3})", "null"},
      {"text", R"({"rid":$S,"kind":"Submenu"})", R"("File")"},
      {"set_text", R"({"rid":$I,"kind":"MenuItem","text":"Save && &Quit\u0000hidden"})", "null"},
      {"text", R"({"rid":$I,"kind":"MenuItem"})", R"("Save & Quit")"},
      {"text", R"({"rid":$P,"kind":"Predefined"})", R"("Copy")"},
      {"is_enabled", R"({"rid":$C,"kind":"Check"})", "true"},
      {"set_enabled", R"({"rid":$C,"kind":"Check","enabled":false})", "null"},
      {"is_enabled", R"({"rid":$C,"kind":"Check"})", "false"},
      {"set_accelerator", R"({"rid":$I,"kind":"MenuItem","accelerator":"Shift+F4"})", "null"},
      {"set_accelerator", R"({"rid":$C,"kind":"Check","accelerator":null})", "null"},
      {"is_checked", R"({"rid":$C})", "false"},
      {"set_checked", R"({"rid":$C,"checked":true})", "null"},
      {"is_checked", R"({"rid":$C})", "true"},
      {"set_icon", R"({"rid":$X,"kind":"Icon","icon":"Folder"})", "null"},
      {"set_icon", R"({"rid":$S,"kind":"Submenu","icon":{"rgba":[1,2,3,4],"width":1,"height":1}})", "null"},
      {"set_icon", R"({"rid":$S,"kind":"Submenu","icon":null})", "null"},
      {"set_as_windows_menu_for_nsapp", R"({"rid":$S})", "null"},
      {"set_as_help_menu_for_nsapp", R"({"rid":$S})", "null"},
      {"set_as_app_menu", R"({"rid":$M})", R"([#,"26"])"},  // the default menu, installed at start-up
      {"set_as_app_menu", R"({"rid":$M})", R"([#,"m"])"},
      {"set_as_window_menu", R"({"rid":$M})", "null"},
      {"set_as_window_menu", R"({"rid":$M})", R"([#,"m"])"},
      {"set_as_window_menu", R"({"rid":$M,"window":"nowhere"})", "null"},
      {"popup", R"({"rid":$S,"kind":"Submenu","at":{"Physical":{"x":40,"y":60}}})", "null"},
      {"popup", R"({"rid":$M,"kind":"Menu","window":"nowhere"})", "null"},
      {"create_default", "{}", R"([#,"53"])"},
  };
  for (const auto& row : rows) {
    const auto answer = call(row.command, fill(row.args));
    // Turns the expected answer into a pattern: [#,"s","Submenu"] becomes
    // \[[0-9]+,"s","Submenu"\]. Brackets are escaped first, because the digits pattern put in for
    // "#" has brackets of its own.
    std::string expected = std::regex_replace(row.answer, std::regex(R"([\[\]\(\)])"), R"(\$&)");
    expected = std::regex_replace(expected, std::regex("#"), "[0-9]+");
    // "cpy" stands for the id of the Copy item, which was made without one and got a number.
    expected = std::regex_replace(expected, std::regex("cpy"), "[0-9]+");
    EXPECT_TRUE(answer.ok) << row.command << " " << row.args << " -> " << answer.body;
    EXPECT_TRUE(std::regex_match(answer.body, std::regex(expected)))
        << row.command << " " << row.args << " -> " << answer.body << ", expected " << row.answer;
  }

  // The model and the native menu bar followed.
  const auto& bar = facility.main_menu();
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->id, "m");
  ASSERT_EQ(bar->children.size(), 1U);
  const auto& file = bar->children[0];
  EXPECT_EQ(file.text, "File");
  // The submenu got an RGBA icon and then null, and null took it away again.
  EXPECT_FALSE(file.icon);
  std::vector<std::string> ids;
  for (const auto& node : file.children) ids.push_back(node.id);
  // The Copy item comes first under its generated id, so the ids are compared from the second
  // child on.
  EXPECT_EQ(ids.size(), 3U);
  EXPECT_EQ(ids.at(1), "i");
  EXPECT_EQ(ids.at(2), "c");
  // In the text that was set, "&&" stands for one ampersand, the single "&" is a mnemonic mark and
  // falls away, and the part after the NUL is cut off.
  EXPECT_EQ(file.children[1].text, "Save & Quit");
  ASSERT_TRUE(file.children[1].accelerator);
  // Shift+F4 has replaced the CmdOrCtrl+O the item was made with.
  EXPECT_EQ(file.children[1].accelerator->key, "F4");
  EXPECT_TRUE(file.children[1].accelerator->shift);
  EXPECT_FALSE(file.children[2].enabled);
  EXPECT_TRUE(file.children[2].checked);
  EXPECT_FALSE(file.children[2].accelerator);
  EXPECT_EQ(menus().app_menu()->id(), "m");
  const auto window = handle().runtime().context().main_thread().windows().begin()->second.inner->id();
  // Two popup rows ran, but the one that names an unknown window opened nothing.
  ASSERT_EQ(facility.window(window)->popups.size(), 1U);
}

TEST_F(MenuCommandsTest, NewFillsInWhatTheOptionsLeaveOut) {
  // The options are null here, so text, enabled and checked below are the defaults.
  const auto check = make("Check");
  EXPECT_EQ(call("text", R"({"rid":)" + rid(check) + R"(,"kind":"Check"})").body, R"("")");
  EXPECT_EQ(call("is_enabled", R"({"rid":)" + rid(check) + R"(,"kind":"Check"})").body, "true");
  EXPECT_EQ(call("is_checked", R"({"rid":)" + rid(check) + "}").body, "false");

  // An icon item without an icon shows the standard User icon; an untagged
  // items array takes the first form that reads.
  const auto menu = make("Menu", R"({"items":[{"text":"a","icon":"Home","items":[]},
                                               {"text":"b","checked":true,"items":[]},
                                               {"text":"c","items":[{"item":"Separator"}]},
                                               {"item":{"About":{"name":"N","website":"https://example.com/"}}}]})");
  const auto icon = make("Icon");
  const auto listed = call("items", R"({"rid":)" + rid(menu) + R"(,"kind":"Menu"})").json().as_array();
  std::vector<std::string> kinds;
  for (const auto& entry : listed) kinds.emplace_back(entry.as_array().at(2).as_string());
  // The first two entries also have an items array, yet icon and checked decide before it. The
  // third has items alone and becomes a submenu.
  EXPECT_THAT(kinds, ElementsAre("Icon", "Check", "Submenu", "Predefined"));
  ASSERT_TRUE(call("append", R"({"rid":)" + rid(menu) + R"(,"kind":"Menu","items":[[)" + rid(icon) + R"(,"Icon"]]})").ok);
  // The icon's name can be seen only in the native menu, so the menu has to be installed before
  // the facility can show it.
  ASSERT_TRUE(call("set_as_app_menu", R"({"rid":)" + rid(menu) + "}").ok);
  EXPECT_EQ(facility.main_menu()->children.back().named_icon, "NSImageNameUser");

  // "items" twice: the same children under new rids.
  const auto again = call("items", R"({"rid":)" + rid(menu) + R"(,"kind":"Menu"})").json().as_array();
  EXPECT_EQ(again.at(0).as_array().at(1), listed.at(0).as_array().at(1));
  // A rid names one handle and not the item itself. To find out whether two answers mean the same
  // item, compare the ids.
  EXPECT_NE(again.at(0).as_array().at(0), listed.at(0).as_array().at(0));
}

TEST_F(MenuCommandsTest, InsertAndPrependKeepTheGroupsOrder) {
  const auto menu = make("Menu", R"({"items":[{"id":"x1","text":"x1"},{"id":"x2","text":"x2"}]})");
  const auto m = rid(menu);
  // The group goes in as a block, which gives x1, a, b, c, x2.
  ASSERT_TRUE(call("insert", R"({"rid":)" + m + R"(,"kind":"Menu","position":1,"items":[{"id":"a","text":"a"},{"id":"b","text":"b"},{"id":"c","text":"c"}]})").ok);
  // Here each item goes to the very front in turn: first p, then q before it. The group therefore
  // ends up reversed, unlike with insert.
  ASSERT_TRUE(call("prepend", R"({"rid":)" + m + R"(,"kind":"Menu","items":[{"id":"p","text":"p"},{"id":"q","text":"q"}]})").ok);
  std::vector<std::string> ids;
  const auto listed = call("items", R"({"rid":)" + m + R"(,"kind":"Menu"})").json();
  for (const auto& entry : listed.as_array()) {
    ids.emplace_back(entry.as_array().at(1).as_string());
  }
  EXPECT_THAT(ids, ElementsAre("q", "p", "x1", "a", "b", "c", "x2"));
}

// Kind gates and hostile input: the exact answer, and nothing changed.
TEST_F(MenuCommandsTest, RefusesWhatDoesNotApplyWithExactTexts) {
  const auto M = rid(make("Menu", R"({"id":"m"})"));
  const auto I = rid(make("MenuItem", R"({"id":"i","text":"Item","accelerator":"Ctrl+K"})"));
  const auto P = rid(make("Predefined", R"({"item":"Copy"})"));
  const auto S = rid(make("Submenu", R"({"text":"S"})"));
  // The answer is compared as raw JSON, so the quotes inside the message keep their backslashes.
  const std::string bad_format =
      R"("menu error: Invalid accelerator format: \"Hyper+S\", an accelerator should have the modifiers first and only one main key, for example: \"Shift + Alt + K\"")";
  struct Row {
    std::string_view command;
    std::string args;
    std::string answer;
  };
  // The kind is checked before the rid is looked up: "items" with kind Check names a rid that is
  // no check item, yet the answer is about the kind. Where the command does accept the kind, as
  // with "text" and Check, the same mismatch is an invalid rid. An empty answer marks a row whose
  // exact text is left open. The website row uses the ~ delimiter because its text contains a
  // parenthesis followed by a quote.
  const std::vector<Row> rows = {
      {"append", R"({"rid":)" + I + R"(,"kind":"MenuItem","items":[]})", R"("unexpected menu item kind")"},
      {"items", R"({"rid":)" + I + R"(,"kind":"Check"})", R"("unexpected menu item kind")"},
      {"text", R"({"rid":)" + M + R"(,"kind":"Menu"})", R"("unexpected menu item kind")"},
      {"set_enabled", R"({"rid":)" + P + R"(,"kind":"Predefined","enabled":false})", R"("unexpected menu item kind")"},
      {"set_accelerator", R"({"rid":)" + S + R"(,"kind":"Submenu","accelerator":"A"})",
       R"("unexpected menu item kind")"},
      {"set_icon", R"({"rid":)" + I + R"(,"kind":"MenuItem","icon":"Home"})", R"("unexpected menu item kind")"},
      {"text", R"({"rid":)" + I + R"(,"kind":"Check"})", R"("The resource id )" + I + R"( is invalid.")"},
      {"set_as_app_menu", R"({"rid":)" + I + "}", R"("The resource id )" + I + R"( is invalid.")"},
      {"is_checked", R"({"rid":7})", R"("The resource id 7 is invalid.")"},
      {"append", R"({"rid":)" + M + R"(,"kind":"Menu","items":[[)" + M + R"(,"Menu"]]})",
       R"("a menu cannot be an item of a menu or submenu")"},
      {"append", R"({"rid":)" + M + R"(,"kind":"Menu","items":[{"txt":"x"}]})",
       R"("invalid args `items` for command `append`: data did not match any variant of untagged enum MenuItemPayloadKind")"},
      {"append", R"({"rid":)" + M + R"(,"kind":"Menu","items":[{"text":"x","accelerator":"Hyper+S"}]})", bad_format},
      {"set_accelerator", R"({"rid":)" + I + R"(,"kind":"MenuItem","accelerator":"Ctrl++S"})",
       R"("menu error: Found empty token while parsing accelerator: Ctrl++S")"},
      {"set_accelerator", R"({"rid":)" + I + R"(,"kind":"MenuItem","accelerator":"CapsLock"})",
       R"("menu error: Couldn't recognize \"CapsLock\" as a valid key for accelerator")"},
      {"set_icon", R"({"rid":)" + S + R"(,"kind":"Submenu","icon":true})",
       R"("invalid args `icon` for command `set_icon`: data did not match any variant of untagged enum Icon")"},
      // A text that names no standard icon reads as an image path, which this build cannot load.
      {"set_icon", R"({"rid":)" + S + R"(,"kind":"Submenu","icon":"Nope"})",
       R"("expected RGBA image data, found a file path")"},
      {"set_icon", R"({"rid":)" + S + R"(,"kind":"Submenu","icon":{"rgba":[1,2,3],"width":1,"height":1}})",
       R"("The length of the `rgba` argument (3) isn't divisible by 4, making it impossible to interpret as 32bpp RGBA pixels.")"},
      {"set_icon", R"({"rid":)" + S + R"(,"kind":"Submenu","icon":{"rgba":[1,2,3,4],"width":2,"height":2}})",
       R"("The specified dimensions (2x2) don't match the number of pixels supplied by the `rgba` argument (1). For those dimensions, the expected pixel count is 4.")"},
      {"insert", R"({"rid":)" + M + R"(,"kind":"Menu","position":5,"items":[{"text":"x"}]})",
       R"("menu error: The position 5 is beyond the end of this `Menu` or `Submenu`, which has 0 items")"},
      {"remove", R"({"rid":)" + M + R"(,"kind":"Menu","item":[)" + I + R"(,"MenuItem"]})",
       R"("menu error: This menu item is not a child of this `Menu` or `Submenu`")"},
      {"new", R"({"kind":"Predefined","handler":"__CHANNEL__:1"})", ""},
      {"new", R"~({"kind":"Predefined","options":{"item":{"About":{"website":"javascript:alert(1)"}}},"handler":"__CHANNEL__:1"})~",
       R"("the About website must be an absolute http or https URL")"},
      {"new", R"({"kind":"Window","handler":"__CHANNEL__:1"})", ""},
      {"new", R"({"kind":"Menu","handler":"nope"})", ""},
      {"popup", R"({"rid":)" + M + R"(,"kind":"Menu","at":{"Physical":{"x":1.5,"y":2}}})", ""},
  };
  for (const auto& row : rows) {
    const auto answer = call(row.command, row.args);
    EXPECT_FALSE(answer.ok) << row.command << " " << row.args;
    if (row.answer.empty()) {
      // The arguments of these rows could not be read; it is enough that the text names the
      // command.
      EXPECT_THAT(answer.body, HasSubstr("for command `" + std::string(row.command) + "`"))
          << row.command << " " << row.args;
    } else {
      EXPECT_EQ(answer.body, row.answer) << row.command << " " << row.args;
    }
  }
  // Nothing of the refused calls stuck.
  EXPECT_EQ(call("items", R"({"rid":)" + M + R"(,"kind":"Menu"})").body, "[]");
  EXPECT_EQ(call("text", R"({"rid":)" + I + R"(,"kind":"MenuItem"})").body, R"("Item")");
}

TEST_F(MenuCommandsTest, DeeplyNestedPayloadsAreRefused) {
  std::string items = "[]";
  // Each round wraps the list in one more submenu, and each submenu adds an array and an object,
  // so the JSON ends up nested about 400 deep.
  for (int depth = 0; depth < 200; ++depth) items = R"([{"text":"s","items":)" + items + "}]";
  const auto answer = call("new", R"({"kind":"Menu","options":{"items":)" + items + R"(},"handler":"__CHANNEL__:1"})");
  // Which limit refuses it is left open; what counts is that an error comes back and the process
  // survives.
  EXPECT_FALSE(answer.ok);
}

// A page hears its own items through its channel; two web views that use
// one id each hear it; a web view's channels go when it closes.
TEST_F(MenuCommandsTest, ChannelsBelongToTheWebViewThatRegisteredThem) {
  const auto second = open("second");
  const auto bar = make(main, "Menu", "null", 1);
  // Three cases in one: the submenu has channel 2, "shared" has its own channel 7, and "own" has
  // none, so choosing "own" must reach nobody.
  const auto file = make(main, "Submenu", R"({"text":"File","items":[{"id":"shared","text":"Shared","handler":"__CHANNEL__:7"},
                                                                       {"id":"own","text":"Own"}]})", 2);
  ASSERT_TRUE(call("append", R"({"rid":)" + rid(bar) + R"(,"kind":"Menu","items":[[)" + rid(file) + R"(,"Submenu"]]})").ok);
  // The second view registers the same id, and "new" registers "check" with its handler.
  make(second, "MenuItem", R"({"id":"shared","text":"Theirs"})", 9);
  const auto check = make(main, "Check", R"({"id":"check","text":"Check"})", 5);
  // The submenu already sits in the bar at this point, so the new child has to show up through it.
  ASSERT_TRUE(call("append", R"({"rid":)" + rid(file) + R"(,"kind":"Submenu","items":[[)" + rid(check) + R"(,"Check"]]})").ok);
  ASSERT_TRUE(call("set_as_app_menu", R"({"rid":)" + rid(bar) + "}").ok);

  activate("shared");
  activate("own");
  activate("check");
  // Nothing stands between the two entries, so choosing "own" sent no message.
  EXPECT_THAT(channel_messages(main), ElementsAre(R"(7:"shared")", R"(5:"check")"));
  // The second view's item is in no shown menu. It hears the choice because registrations go by id
  // and not by object.
  EXPECT_THAT(channel_messages(second), ElementsAre(R"(9:"shared")"));
  // Choosing a check item also flips its mark, from the default false to true.
  EXPECT_EQ(call("is_checked", R"({"rid":)" + rid(check) + "}").body, "true");
  // Registrations that share a page channel share its host channel: none ended.
  EXPECT_TRUE(ended(main).empty());

  // A later registration by the same view replaces its earlier one.
  make(main, "MenuItem", R"({"id":"check","text":"Again"})", 6);
  // The new item with this id was never put into a menu. The old one is still shown and chosen,
  // but its id now leads to channel 6.
  activate("check");
  EXPECT_THAT(channel_messages(main), ElementsAre(R"(7:"shared")", R"(5:"check")", R"(6:"check")"));
  // The replaced registration was the last one to use channel 5, so the page is told that it has
  // ended.
  EXPECT_THAT(ended(main), ElementsAre("5"));

  auto* channels = handle().state().try_get<menu::MenuChannels>();
  ASSERT_NE(channels, nullptr);
  const auto before = channels->size();
  manager().on_webview_close("second");
  // The second view had registered a single id, so exactly one entry goes and those of "main"
  // stay.
  EXPECT_EQ(channels->size(), before - 1);
  activate("shared");
  // Still the one message from before the close, while "main" hears the same choice below.
  EXPECT_THAT(channel_messages(second), ElementsAre(R"(9:"shared")"));
  EXPECT_EQ(channel_messages(main).back(), R"(7:"shared")");
}

// Whether the web view closes alone or with its window, its channels go.
TEST_F(MenuCommandsTest, AWebViewsChannelsGoWhenItOrItsWindowCloses) {
  auto* channels = handle().state().try_get<menu::MenuChannels>();
  ASSERT_NE(channels, nullptr);
  // Made once before the loop, and the one registration that has to survive both rounds.
  make(main, "MenuItem", R"({"id":"kept","text":"Kept"})", 3);
  for (const bool whole_window : {false, true}) {
    const auto second = open("second");
    // Two ids on one channel, so closing the view has to drop more than one entry. The second id
    // is also used by "main", whose own entry must not go with it.
    make(second, "MenuItem", R"({"id":"gone","text":"Gone"})", 9);
    make(second, "MenuItem", R"({"id":"kept","text":"Kept"})", 9);
    // One entry of "main" and two of "second": the same id from two views counts twice.
    ASSERT_EQ(channels->size(), 3U);
    if (whole_window) {
      // Closes the window from the native side, as a user would; the other round reports the close
      // of the web view alone to the manager.
      facility.press_close_button(view(second).window);
      drain();
    } else {
      manager().on_webview_close("second");
    }
    EXPECT_EQ(channels->size(), 1U) << (whole_window ? "window closed" : "web view closed");
  }
}

TEST_F(MenuCommandsTest, AFailedNewRegistersNothing) {
  auto* channels = handle().state().try_get<menu::MenuChannels>();
  ASSERT_NE(channels, nullptr);
  // The first item is valid and has a handler, and the failure comes with the second. Registering
  // while reading the items would leave channel 3 behind.
  const auto answer = call("new", R"({"kind":"Menu","options":{"items":[{"text":"a","handler":"__CHANNEL__:3"},
                                                                       {"text":"b","accelerator":"Cmd+Foo"}]},
                                      "handler":"__CHANNEL__:4"})");
  EXPECT_FALSE(answer.ok);
  // The body is JSON text, so the quotes around Foo are matched together with their backslashes.
  EXPECT_THAT(answer.body, HasSubstr("Couldn't recognize \\\"Foo\\\""));
  // Neither the item's channel 3 nor the menu's own channel 4 may be there. Zero is a fair measure
  // because SetUp makes no menu objects through the page.
  EXPECT_EQ(channels->size(), 0U);
}

}  // namespace
}  // namespace veyra::testing
