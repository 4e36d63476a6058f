// The default application menu as one table: submenus in order with their ids
// and titles, and every item with its id, kind, shown text and shortcuts.

#include "veyra/menu/about_link.hpp"
#include "veyra/menu/default_menu.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veyra::menu {
namespace {

// Builds the default menu from a fresh model and compares it, cell by cell, with a literal table;
// the smaller tests cover the About metadata and the link made from a website. The table test
// flattens each built submenu into a SubmenuRow and each item into an ItemRow, so a mismatch names
// the one field that differs. Ids, texts and labels are read from the built objects, while
// shortcuts are looked up by kind in predefined_info. Each test that builds a menu makes its own
// model, because the numbered ids come from a counter inside it.
struct ItemRow {
  std::string id;
  PredefinedKind kind;
  std::string text;
  std::string appkit;  // "" when none, else mask letters and the character
  // Empty when the kind has no Linux shortcut, so "no shortcut" and "wrong shortcut" both show as
  // a plain string difference.
  std::string linux_shortcut;
  std::string gtk_label = "";  // the Linux facility's label, when not the text
};

struct SubmenuRow {
  std::string id;
  std::string title;
  // Kept even when it equals the title, as for "Tovenmark Dev"; only ItemRow blanks a label that
  // repeats its text.
  std::string gtk_label;
  std::vector<ItemRow> items;
};

// Writes the modifiers in the fixed order Cmd, Ctrl, Alt, Shift, whatever order the mask was built
// in. Expected cells must use the same order: Full Screen is "Cmd+Ctrl+f", and "Ctrl+Cmd+f" would
// fail.
std::string appkit_text(const std::optional<KeyEquivalent>& equivalent) {
  if (!equivalent) return "";
  std::string text;
  if ((equivalent->mask & kAppKitCommand) != 0) text += "Cmd+";
  if ((equivalent->mask & kAppKitControl) != 0) text += "Ctrl+";
  if ((equivalent->mask & kAppKitOption) != 0) text += "Alt+";
  if ((equivalent->mask & kAppKitShift) != 0) text += "Shift+";
  // The cast keeps one char, which is enough because the keys in the table below are all ASCII.
  text += static_cast<char>(equivalent->character);
  return text;
}

// The web view's items (Print…, Reload, Zoom In, Zoom Out, Actual Size) and
// the separators beside them have reserved ids, so the rest keep "1" to "26".
TEST(DefaultMenu, SixSubmenusTheirItemsAndTheirIds) {
  using enum PredefinedKind;
  // Three separators share this one id, so an id alone does not single out an item in this menu.
  const std::string sep(kSeparatorItemId);
  // The numbers follow the order of creation, not the order shown. Window's items took 1 to 4, the
  // application submenu's items 5 to 12 and that submenu itself 13, so a submenu is numbered after
  // its contents. Creating anything earlier in the default menu shifts every later number here.
  const std::vector<SubmenuRow> expected = {
      {"13", "Tovenmark Dev", "Tovenmark Dev",
       {{"5", About, "About Tovenmark Dev", "", ""},
        {"6", Separator, "", "", ""},
        {"7", Services, "Services", "", ""},
        {"8", Separator, "", "", ""},
        {"9", Hide, "Hide Tovenmark Dev", "Cmd+h", ""},
        {"10", HideOthers, "Hide Others", "Cmd+Alt+h", ""},
        {"11", Separator, "", "", ""},
        {"12", Quit, "Quit Tovenmark Dev", "Cmd+q", "<Control>q"}}},
      {"15", "File", "_File",
       {{std::string(kPrintItemId), Print, "Print\u2026", "Cmd+p", "<Control>p", "_Print\u2026"},
        {sep, Separator, "", "", ""},
        {"14", CloseWindow, "Close Window", "Cmd+w", "<Control>w", "C_lose Window"}}},
      {"23", "Edit", "_Edit",
       {{"16", Undo, "Undo", "Cmd+z", "<Control>z"},
        {"17", Redo, "Redo", "Cmd+Shift+z", "<Control><Shift>z"},
        {"18", Separator, "", "", ""},
        {"19", Cut, "Cut", "Cmd+x", "<Control>x", "Cu_t"},
        {"20", Copy, "Copy", "Cmd+c", "<Control>c", "_Copy"},
        {"21", Paste, "Paste", "Cmd+v", "<Control>v", "_Paste"},
        {"22", SelectAll, "Select All", "Cmd+a", "<Control>a", "Select _All"}}},
      {"25", "View", "_View",
       {{std::string(kReloadItemId), Reload, "Reload", "Cmd+r", "<Control>r", "_Reload"},
        {sep, Separator, "", "", ""},
        {std::string(kZoomInItemId), ZoomIn, "Zoom In", "Cmd+=", "<Control>equal", "Zoom _In"},
        {std::string(kZoomOutItemId), ZoomOut, "Zoom Out", "Cmd+-", "<Control>minus", "Zoom _Out"},
        {std::string(kActualSizeItemId), ActualSize, "Actual Size", "Cmd+0", "<Control>0", "_Actual Size"},
        {sep, Separator, "", "", ""},
        {"24", Fullscreen, "Toggle Full Screen", "Cmd+Ctrl+f", "F11"}}},
      {"__veyra_window_menu__", "Window", "_Window",
       {{"1", Minimize, "Minimize", "Cmd+m", "<Control>m", "_Minimize"},
        // Linux says Maximize where macOS says Zoom; the text stays the model's.
        {"2", Maximize, "Zoom", "", "", "Ma_ximize"},
        {"3", Separator, "", "", ""},
        {"4", CloseWindow, "Close Window", "Cmd+w", "<Control>w", "C_lose Window"}}},
      {"__veyra_help_menu__", "Help", "_Help", {}},
  };

  const MenuModel model("Tovenmark Dev");
  const auto menu =
      default_menu(model, {"Tovenmark Dev", "0.1.0", std::string("Tovenmark"), std::nullopt});
  ASSERT_TRUE(menu);
  // The submenus and items with numbers use up 1 to 25, so the menu that holds them comes last
  // with 26.
  EXPECT_EQ(menu->id(), "26");
  EXPECT_EQ(model.next_id(), "27");

  std::vector<SubmenuRow> actual;
  std::size_t item_count = 0;
  for (const auto& child : menu->items()) {
    // std::get throws if a direct child is not a submenu, which fails the test at once; the same
    // holds for the items below.
    const auto& submenu = std::get<Submenu>(child);
    EXPECT_TRUE(submenu.is_enabled());
    SubmenuRow row{submenu.id(), submenu.text(), submenu.describe().gtk_label, {}};
    for (const auto& entry : submenu.items()) {
      const auto& item = std::get<PredefinedMenuItem>(entry);
      const PredefinedInfo& info = predefined_info(item.kind());
      const std::string label = item.describe().gtk_label;
      // The label is stored only when it differs from the text: "Undo" leaves the cell empty,
      // "Cut" with the label "Cu_t" fills it.
      row.items.push_back({item.id(), item.kind(), item.text(), appkit_text(info.key_equivalent),
                           info.linux_shortcut ? info.linux_shortcut->text() : "",
                           label == item.text() ? "" : label});
      ++item_count;
    }
    actual.push_back(std::move(row));
  }
  // 8 + 3 + 7 + 7 + 4 + 0 items, separators included.
  EXPECT_EQ(item_count, 29U);
  // Asserted, not just expected, because the loop below indexes both vectors with the same
  // counter.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(actual[i].id, expected[i].id);
    EXPECT_EQ(actual[i].title, expected[i].title);
    EXPECT_EQ(actual[i].gtk_label, expected[i].gtk_label);
    ASSERT_EQ(actual[i].items.size(), expected[i].items.size()) << expected[i].title;
    for (std::size_t j = 0; j < expected[i].items.size(); ++j) {
      const ItemRow& want = expected[i].items[j];
      const ItemRow& got = actual[i].items[j];
      EXPECT_EQ(got.id, want.id) << want.text;
      EXPECT_EQ(got.kind, want.kind) << want.text;
      // The id is printed here, since the text is itself the value under comparison.
      EXPECT_EQ(got.text, want.text) << want.id;
      EXPECT_EQ(got.appkit, want.appkit) << want.text;
      EXPECT_EQ(got.linux_shortcut, want.linux_shortcut) << want.text;
      EXPECT_EQ(got.gtk_label, want.gtk_label) << want.text;
    }
  }

  // The reserved submenus are found among the menu's direct children; their
  // items are not.
  EXPECT_TRUE(menu->get(kWindowMenuId));
  EXPECT_TRUE(menu->get(kHelpMenuId));
  EXPECT_FALSE(menu->get("1"));
}

TEST(DefaultMenu, AboutCarriesThePackageAndBundleMetadata) {
  const MenuModel model("Tovenmark Dev");
  const auto with = default_about_metadata({"Tovenmark Dev", "1.2.3", "Tovenmark", "(c) T"});
  EXPECT_EQ(with.name, "Tovenmark Dev");
  EXPECT_EQ(with.version, "1.2.3");
  EXPECT_EQ(with.authors, (std::vector<std::string>{"Tovenmark"}));
  EXPECT_EQ(with.copyright, "(c) T");
  // Fields for which the package data has no source stay unset and are not filled with empty
  // strings.
  EXPECT_FALSE(with.short_version || with.comments || with.license || with.website ||
               with.website_label || with.credits || with.icon);

  // Without a publisher the list of authors is absent, which is different from a list with nothing
  // in it.
  const auto without = default_about_metadata({"P", "0.1.0", std::nullopt, std::nullopt});
  EXPECT_FALSE(without.authors);
  EXPECT_FALSE(without.copyright);

  const auto menu = *default_menu(model, {"P", "0.1.0", std::nullopt, std::nullopt});
  const auto application = std::get<Submenu>(menu.items()[0]);
  const auto about = application.items()[0];
  const auto description = std::get<PredefinedMenuItem>(about).describe();
  ASSERT_TRUE(description.about);
  // The model is called "Tovenmark Dev" and the package "P", so this shows that the About item's
  // name comes from the package data.
  EXPECT_EQ(description.about->name, "P");
}

TEST(AboutLink, OnlyHttpAndHttpsWebsitesBecomeLinks) {
  const std::pair<std::string_view, std::optional<std::string>> rows[] = {
      {"https://tovenmark.app", "https://tovenmark.app/"},
      {"HTTP://Example.COM/a b", "http://example.com/a%20b"},
      {"javascript:alert(1)", std::nullopt},
      {"file:///etc/passwd", std::nullopt},
      {"data:text/html,x", std::nullopt},
      {"tovenmark.app", std::nullopt},
      {"", std::nullopt},
      {"https://", std::nullopt},
  };
  for (const auto& [website, link] : rows) EXPECT_EQ(about_link(website), link) << website;
}

}  // namespace
}  // namespace veyra::menu
