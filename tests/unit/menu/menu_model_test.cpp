// The menu model in memory: shown texts, ids, container operations,
// accelerators on items, icons, predefined items and activation.

#include "veyra/menu/builders.hpp"
#include "veyra/menu/default_menu.hpp"
#include "veyra/menu/menu_model.hpp"
#include "veyra/menu/text.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace veyra::menu {
namespace {

// Exercises the menu model alone, without a window or a native facility. Items, submenus and menus
// are handles to shared objects: copying one, or reading it back from a container, reaches the
// same object, and several tests rely on that to see changes from outside. A model numbers the
// objects created without an id, so tests that check numbers start from a model of their own.
// Operations that can fail return an error, and the tests also check that a refused call has left
// the old state in place.
std::vector<std::string> ids(const MenuContainer& container) {
  std::vector<std::string> out;
  for (const auto& item : container.items()) out.push_back(item_id(item));
  return out;
}

// Makes an enabled item with the given id and no shortcut. A given id takes no number from the
// model's counter, so using this helper does not shift the numbered ids.
MenuItem item(const MenuModel& model, std::string id) {
  return *MenuItem::create(model, std::move(id), "item", true, std::nullopt);
}

TEST(MenuText, MnemonicsAndNulAreProcessedBeforeShowing) {
  // Pairs of "&" are read from the left: in "&&&" the first two become one "&" and the single one
  // left at the end is dropped. The text ends at the first NUL. The explicit length 11 is what
  // carries the NUL and the rest into the view, as a plain literal would stop before it.
  const std::pair<std::string_view, std::string_view> rows[] = {
      {"&Copy", "Copy"},
      {"Save && &Quit", "Save & Quit"},
      {"&&&", "&"},
      {"&&&&", "&&"},
      {"a&", "a"},
      {"&", ""},
      {"plain", "plain"},
      {std::string_view("Cut\0&hidden", 11), "Cut"},
  };
  for (const auto& [text, shown] : rows) EXPECT_EQ(shown_text(text), shown) << text;

  // GTK marks the mnemonic with "_", so an underscore that is part of the text has to be doubled:
  // "snake_case &x" becomes "snake__case _x". A marker with no letter after it is dropped here
  // too.
  const std::pair<std::string_view, std::string_view> gtk_rows[] = {
      {"&Copy", "_Copy"},
      {"Save && &Quit", "Save & _Quit"},
      {"snake_case &x", "snake__case _x"},
      {"a&", "a"},
      {std::string_view("C&ut\0&hidden", 12), "C_ut"},
  };
  for (const auto& [text, label] : gtk_rows) EXPECT_EQ(gtk_mnemonic_text(text), label) << text;

  const MenuModel model("App");
  // The same treatment has to happen when an object is created and again in set_text, so both ways
  // are checked from here on.
  EXPECT_EQ((*MenuItem::create(model, {}, "Save && &Quit", true, {})).text(), "Save & Quit");
  const auto submenu = Submenu::create(model, "&File", true);
  EXPECT_EQ(submenu.text(), "File");
  submenu.set_text("E&dit && More");
  EXPECT_EQ(submenu.text(), "Edit & More");
  EXPECT_EQ(submenu.describe().gtk_label, "E_dit & More");
  // This label has a mnemonic although the shown text has none; Quit, just below, has a label
  // without one.
  EXPECT_EQ((*PredefinedMenuItem::create(model, PredefinedKind::CloseWindow)).describe().gtk_label,
            "C_lose Window");
  EXPECT_EQ((*PredefinedMenuItem::create(model, PredefinedKind::Quit)).describe().gtk_label,
            "Quit App");
}

TEST(MenuIds, OneCounterForEveryKindInCreationOrderAndGivenIdsTakeNone) {
  const MenuModel model("App");
  const Menu menu = Menu::create(model);
  const Submenu submenu = Submenu::create(model, "S", true);
  const auto plain = *MenuItem::create(model, {}, "a", true, {});
  // This one brings its own id, so the counter stands still and the check item after it gets 4,
  // not 5.
  const auto named = *MenuItem::create(model, "mine", "b", true, {});
  const auto check = *CheckMenuItem::create(model, {}, "c", true, false, {});
  const auto icon = *IconMenuItem::create(model, {}, "d", true, Icon(NativeIcon::User), {});
  const auto separator = *PredefinedMenuItem::create(model, PredefinedKind::Separator);
  // Builders draw from the same counter as the create functions.
  const auto built = *MenuItemBuilder("e").build(model);
  EXPECT_EQ((std::vector<std::string>{menu.id(), submenu.id(), plain.id(), named.id(),
                                      check.id(), icon.id(), separator.id(), built.id()}),
            (std::vector<std::string>{"1", "2", "3", "mine", "4", "5", "6", "7"}));
}

TEST(MenuIds, TheDefaultMenuTakesOneToTwentySixSoThePageStartsAtTwentySeven) {
  const MenuModel model("Tovenmark Dev");
  ASSERT_TRUE(default_menu(model, {"Tovenmark Dev", "0.1.0", std::nullopt, std::nullopt}));
  // The default menu used 1 to 26 and the model keeps counting from there, even though the menu
  // itself is already gone.
  EXPECT_EQ(Menu::create(model).id(), "27");
}

TEST(MenuIds, HandlesUsedFromSeveralThreadsGetDistinctIdsAndLoseNoChild) {
  const MenuModel model("App");
  const Menu menu = Menu::create(model);
  constexpr int kPerThread = 2000;
  // The lambda returns nothing, which ASSERT_TRUE needs, as it leaves the function on failure.
  // Both threads create through the same model and insert into the same menu.
  auto work = [&] {
    for (int i = 0; i < kPerThread; ++i) {
      const auto made = *MenuItem::create(model, {}, "x", true, "Ctrl+K");
      // Prepending puts each item at position 0, so the two threads compete for the same place
      // throughout.
      ASSERT_TRUE(menu.prepend(made));
    }
  };
  std::thread a(work);
  std::thread b(work);
  a.join();
  b.join();
  const auto children = menu.items();
  std::set<std::string> distinct;
  for (const auto& child : children) distinct.insert(item_id(child));
  // The two counts catch different failures: the first a child lost when both threads insert, the
  // second an id given out twice. Both must be 4000.
  EXPECT_EQ(children.size(), 2U * kPerThread);
  EXPECT_EQ(distinct.size(), 2U * kPerThread);
}

TEST(MenuIds, DuplicateIdsAreAllowedAndGetTakesTheFirstDirectChild) {
  const MenuModel model("App");
  const Menu menu = Menu::with_id(model, "m");
  const auto first = *MenuItem::create(model, "same", "first", true, {});
  const auto second = *MenuItem::create(model, "same", "second", true, {});
  const auto inner = *Submenu::with_items(model, "S", true,
                                          std::vector<MenuItemKind>{item(model, "deep")});
  // Two children with the same id are accepted; the model does not demand unique ids.
  ASSERT_TRUE(menu.append_items(std::vector<MenuItemKind>{first, second, inner}));
  const auto found = menu.get("same");
  ASSERT_TRUE(found);
  // The order in the container decides, so the item appended first wins.
  EXPECT_EQ(std::get<MenuItem>(*found).text(), "first");
  // "deep" exists, but one level down in the submenu, and get looks at direct children only.
  EXPECT_FALSE(menu.get("deep"));
}

TEST(MenuContainer, InsertPrependRemoveAndRemoveAt) {
  const MenuModel model("App");
  const Menu menu = Menu::create(model);
  ASSERT_TRUE(menu.append_items(std::vector<MenuItemKind>{item(model, "x"), item(model, "y")}));
  // A group inserted at a position keeps its own order: a, b and c go in at 1, between x and y.
  ASSERT_TRUE(menu.insert_items(
      std::vector<MenuItemKind>{item(model, "a"), item(model, "b"), item(model, "c")}, 1));
  EXPECT_EQ(ids(menu), (std::vector<std::string>{"x", "a", "b", "c", "y"}));

  const Menu other = Menu::create(model);
  ASSERT_TRUE(other.append(item(model, "x")));
  // Prepending a group works item by item, so the group ends up reversed: a goes before x, then b
  // before a, giving b, a, x.
  ASSERT_TRUE(other.prepend_items(std::vector<MenuItemKind>{item(model, "a"), item(model, "b")}));
  EXPECT_EQ(ids(other), (std::vector<std::string>{"b", "a", "x"}));

  // With five children the last position is 4. Removing at 5 returns nothing and changes nothing.
  EXPECT_FALSE(menu.remove_at(5));
  EXPECT_EQ(menu.items().size(), 5U);
  const auto removed = menu.remove_at(4);
  ASSERT_TRUE(removed);
  EXPECT_EQ(item_id(*removed), "y");

  // Removal goes by object and not by id, so this lookalike must be refused although a child with
  // the id "a" exists.
  const auto stranger = item(model, "a");  // same id as a child, another object
  const auto refused = menu.remove(stranger);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().page_text(),
            "menu error: This menu item is not a child of this `Menu` or `Submenu`");
  // At this point position 1 holds the real "a", and the handle read back from the container is
  // accepted as that child.
  ASSERT_TRUE(menu.remove(menu.items()[1]));
  EXPECT_EQ(ids(menu), (std::vector<std::string>{"x", "b", "c"}));

  // Three children are left, so 3 is the highest valid position for an insert and 4 is refused
  // without touching the list.
  const auto beyond = menu.insert(item(model, "z"), 4);
  ASSERT_FALSE(beyond);
  EXPECT_TRUE(std::holds_alternative<PositionBeyondEnd>(beyond.error().value()));
  EXPECT_EQ(ids(menu), (std::vector<std::string>{"x", "b", "c"}));
  // A position equal to the number of children is allowed and appends.
  ASSERT_TRUE(menu.insert(item(model, "z"), 3));
  EXPECT_EQ(ids(menu).back(), "z");
}

TEST(MenuContainer, ItemsAreFreshHandlesToTheSameObjects) {
  const MenuModel model("App");
  const auto check = *CheckMenuItem::create(model, "c", "C", true, false, {});
  const Menu menu = *Menu::with_items(model, std::vector<MenuItemKind>{check});
  const auto listed = std::get<CheckMenuItem>(menu.items()[0]);
  // Changed through the handle from the list and read through the original one: both must reach
  // the same object.
  listed.set_checked(true);
  EXPECT_TRUE(check.is_checked());
  EXPECT_TRUE(listed.same_object(check));
}

TEST(MenuContainer, ASubmenuCannotBePlacedInsideItself) {
  const MenuModel model("App");
  const Submenu outer = Submenu::create(model, "outer", true);
  const Submenu inner = Submenu::create(model, "inner", true);
  ASSERT_TRUE(outer.append(inner));
  // The direct case, a submenu placed in itself; the next call tries the same by way of a child.
  EXPECT_FALSE(outer.append(outer));
  const auto cycle = inner.append(outer);
  ASSERT_FALSE(cycle);
  EXPECT_TRUE(std::holds_alternative<SubmenuCycle>(cycle.error().value()));
  // The refusal comes before any change, so inner does not hold outer even for a moment that
  // remains visible.
  EXPECT_TRUE(inner.items().empty());
  // The same submenu in two places is no cycle.
  const Menu bar = Menu::create(model);
  EXPECT_TRUE(bar.append(inner));
  EXPECT_TRUE(bar.append(outer));
}

TEST(MenuContainer, DroppingADeeplyNestedChainDoesNotRecurse) {
  const MenuModel model("App");
  // Held in an optional so that the test can let go of the top of the chain at a moment of its
  // choosing.
  auto top = std::make_optional(Submenu::create(model, "0", true));
  Submenu deepest = *top;
  for (int depth = 1; depth < 300000; ++depth) {
    Submenu next = Submenu::create(model, "n", true);
    ASSERT_TRUE(deepest.append(next));
    // Only the handle moves on. Each earlier submenu is from now on kept alive by its parent, and
    // the first one by top.
    deepest = next;
  }
  // Points the handle at something else; otherwise it would keep the last link of the chain alive
  // past the reset.
  deepest = Submenu::create(model, "other", true);
  // If each submenu destroyed its child in a nested call, 300000 levels would be likely to exhaust
  // the stack, so the chain has to be taken apart step by step.
  top.reset();  // the whole chain goes here
  // Getting here is the whole result; a failure would be a crash, not a wrong value.
  SUCCEED();
}

TEST(MenuItemAccelerator, CreationAndSettingRefuseBadTextsAndKeepTheOldShortcut) {
  const MenuModel model("App");
  const auto created = MenuItem::create(model, {}, "Save", true, "CmdOrCtrl+S");
  ASSERT_TRUE(created);
  EXPECT_EQ(created->accelerator(), (Accelerator{kCmdOrCtrl, Key::KeyS}));

  // The key is reported under its full name, not always as typed: "VolumeUp" comes back as
  // "AudioVolumeUp". Modifiers are left out of that message, while the empty token message quotes
  // the whole text.
  const std::pair<std::string_view, std::string_view> refused[] = {
      {"CapsLock", "menu error: Couldn't recognize \"CapsLock\" as a valid key for accelerator"},
      {"Shift+NumLock",
       "menu error: Couldn't recognize \"NumLock\" as a valid key for accelerator"},
      {"VolumeUp",
       "menu error: Couldn't recognize \"AudioVolumeUp\" as a valid key for accelerator"},
      {"AudioVolumeDown",
       "menu error: Couldn't recognize \"AudioVolumeDown\" as a valid key for accelerator"},
      {"Ctrl+VolumeMute",
       "menu error: Couldn't recognize \"AudioVolumeMute\" as a valid key for accelerator"},
      {"Ctrl++S", "menu error: Found empty token while parsing accelerator: Ctrl++S"},
  };
  for (const auto& [text, message] : refused) {
    const auto item = MenuItem::create(model, "never", "x", true, text);
    ASSERT_FALSE(item) << text;
    EXPECT_EQ(item.error().page_text(), message);
    const auto check = CheckMenuItem::create(model, "never", "x", true, false, text);
    ASSERT_FALSE(check) << text;
    const auto set = created->set_accelerator(text);
    ASSERT_FALSE(set) << text;
    EXPECT_EQ(set.error().page_text(), message);
    // Checked after each refused text, because a setter that cleared the shortcut before parsing
    // would lose it here.
    EXPECT_EQ(created->accelerator(), (Accelerator{kCmdOrCtrl, Key::KeyS})) << text;
  }
  // An absent text is not a bad one: it removes the shortcut and succeeds.
  ASSERT_TRUE(created->set_accelerator(std::nullopt));
  EXPECT_FALSE(created->accelerator());
}

TEST(MenuIcon, ZeroSizedAndMismatchedImagesAreRefusedWithTheirTexts) {
  static const std::vector<std::uint8_t> kFour(4, 0xFF);
  const std::uint8_t* none = nullptr;
  struct Row {
    const char* name;
    Image image;
    std::string_view message;
  };
  // The rows also fix the order of the checks. Three bytes for a 1 x 1 image are zero whole
  // pixels, yet the error is about the length. For 65536 x 65536 the product is 4294967296, which
  // is 0 in 32 bits and would then match the empty data, so it must be computed in 64.
  const Row rows[] = {
      {"0 x 0 with no bytes", Image(std::span(none, 0), 0, 0),
       "OS error when instantiating the icon: the image has a zero width or height"},
      {"0 x 7 with no bytes", Image(std::span(none, 0), 0, 7),
       "OS error when instantiating the icon: the image has a zero width or height"},
      {"65536 x 65536 whose 32-bit product wraps to 0", Image(std::span(none, 0), 65536, 65536),
       "The specified dimensions (65536x65536) don't match the number of pixels supplied by "
       "the `rgba` argument (0). For those dimensions, the expected pixel count is 4294967296."},
      {"length not a multiple of 4", Image(std::span(kFour.data(), 3), 1, 1),
       "The length of the `rgba` argument (3) isn't divisible by 4, making it impossible to "
       "interpret as 32bpp RGBA pixels."},
      {"2 x 1 with one pixel", Image(std::span(kFour.data(), 4), 2, 1),
       "The specified dimensions (2x1) don't match the number of pixels supplied by the "
       "`rgba` argument (1). For those dimensions, the expected pixel count is 2."},
  };
  const MenuModel model("App");
  for (const auto& row : rows) {
    const auto checked = check_icon(row.image);
    ASSERT_FALSE(checked) << row.name;
    EXPECT_EQ(checked.error().page_text(), row.message) << row.name;
    // Besides check_icon itself, each way of handing over an image has to refuse it: an icon item,
    // a submenu with an icon and the About metadata.
    EXPECT_FALSE(IconMenuItem::create(model, {}, "i", true, Icon(row.image), {})) << row.name;
    EXPECT_FALSE(Submenu::with_icon(model, {}, "s", true, Icon(row.image))) << row.name;
    AboutMetadata about;
    about.icon = row.image;
    EXPECT_FALSE(PredefinedMenuItem::create(model, PredefinedKind::About, {}, about)) << row.name;
  }

  // 36 x 9 pixels of 4 bytes each, so the length and the dimensions agree and only the scaling is
  // under test.
  const std::vector<std::uint8_t> wide(std::size_t{36} * 9 * 4, 0);
  const auto checked = check_icon(Image(std::span(wide), 36, 9));
  ASSERT_TRUE(checked);
  // A height of 9 is doubled to 18, so the width of 36 becomes 72.
  EXPECT_EQ(checked->shown_width, 72U);  // 18 points high, aspect kept

  const auto icon_item =
      *IconMenuItem::create(model, {}, "i", true, Icon(NativeIcon::Folder), {});
  // The refused image must leave the folder icon in place, which the next line reads back.
  ASSERT_FALSE(icon_item.set_icon(Icon(rows[0].image)));
  EXPECT_TRUE(std::holds_alternative<NativeIcon>(*icon_item.describe().icon));
  // No icon at all is a valid request and removes the present one.
  ASSERT_TRUE(icon_item.set_icon(std::nullopt));
  EXPECT_FALSE(icon_item.describe().icon);
}

TEST(MenuIcon, NativeIconNamesAndAppKitConstants) {
  EXPECT_EQ(kNativeIconCount, 56U);
  // Casting the index works only while the enum's values run from 0 to 55 without gaps. Each name
  // must lead back to its own icon, so two icons with the same name would fail here.
  for (std::size_t i = 0; i < kNativeIconCount; ++i) {
    const auto icon = static_cast<NativeIcon>(i);
    EXPECT_EQ(native_icon_from_name(native_icon_name(icon)), icon);
  }
  // AppKit's constant cannot be derived by one rule: some icons take the ending "Template", others
  // such as Folder do not.
  EXPECT_EQ(appkit_image_name(NativeIcon::Add), "NSImageNameAddTemplate");
  EXPECT_EQ(appkit_image_name(NativeIcon::StopProgress), "NSImageNameStopProgressTemplate");
  EXPECT_EQ(appkit_image_name(NativeIcon::Folder), "NSImageNameFolder");
  EXPECT_EQ(appkit_image_name(NativeIcon::UserGuest), "NSImageNameUserGuest");
  EXPECT_FALSE(native_icon_from_name("user"));
  EXPECT_FALSE(native_icon_from_name("Trash"));
}

// One expected row for each predefined kind. The name is what a lookup uses and can differ from
// the text shown: Maximize is shown as "Zoom". An empty selector stands for a kind that has none,
// such as About or Services.
struct PredefinedRow {
  PredefinedKind kind;
  std::string_view name;
  std::string_view shown;
  std::string_view selector;
  std::optional<KeyEquivalent> appkit;
  std::optional<std::string_view> linux_shortcut;
  bool shown_on_linux;
};

TEST(PredefinedItems, TextsActionsAndShortcutsOnBothPlatforms) {
  constexpr std::uint8_t cmd = kAppKitCommand;
  const PredefinedRow rows[] = {
      {PredefinedKind::Separator, "Separator", "", "", {}, {}, true},
      {PredefinedKind::Copy, "Copy", "Copy", "copy:", KeyEquivalent{U'c', cmd}, "<Control>c", true},
      {PredefinedKind::Cut, "Cut", "Cut", "cut:", KeyEquivalent{U'x', cmd}, "<Control>x", true},
      {PredefinedKind::Paste, "Paste", "Paste", "paste:", KeyEquivalent{U'v', cmd}, "<Control>v",
       true},
      {PredefinedKind::SelectAll, "SelectAll", "Select All", "selectAll:",
       KeyEquivalent{U'a', cmd}, "<Control>a", true},
      {PredefinedKind::Undo, "Undo", "Undo", "undo:", KeyEquivalent{U'z', cmd}, "<Control>z", true},
      {PredefinedKind::Redo, "Redo", "Redo", "redo:", KeyEquivalent{U'z', cmd | kAppKitShift},
       "<Control><Shift>z", true},
      {PredefinedKind::Minimize, "Minimize", "Minimize", "performMiniaturize:",
       KeyEquivalent{U'm', cmd}, "<Control>m", true},
      {PredefinedKind::Maximize, "Maximize", "Zoom", "performZoom:", {}, {}, true},
      {PredefinedKind::Fullscreen, "Fullscreen", "Toggle Full Screen", "toggleFullScreen:",
       KeyEquivalent{U'f', cmd | kAppKitControl}, "F11", true},
      {PredefinedKind::Hide, "Hide", "Hide Tovenmark Dev", "hide:", KeyEquivalent{U'h', cmd}, {},
       false},
      {PredefinedKind::HideOthers, "HideOthers", "Hide Others", "hideOtherApplications:",
       KeyEquivalent{U'h', cmd | kAppKitOption}, {}, false},
      {PredefinedKind::ShowAll, "ShowAll", "Show All", "unhideAllApplications:", {}, {}, false},
      {PredefinedKind::CloseWindow, "CloseWindow", "Close Window", "performClose:",
       KeyEquivalent{U'w', cmd}, "<Control>w", true},
      {PredefinedKind::Quit, "Quit", "Quit Tovenmark Dev", "terminate:", KeyEquivalent{U'q', cmd},
       "<Control>q", true},
      {PredefinedKind::About, "About", "About Tovenmark Dev", "", {}, {}, true},
      {PredefinedKind::Services, "Services", "Services", "", {}, {}, false},
      {PredefinedKind::BringAllToFront, "BringAllToFront", "Bring All to Front",
       "arrangeInFront:", {}, {}, false},
      // The web view's items of the default menu, which pages cannot name.
      {PredefinedKind::Print, "Print", "Print\u2026", "print:", KeyEquivalent{U'p', cmd},
       "<Control>p", true},
      {PredefinedKind::Reload, "Reload", "Reload", "reload:", KeyEquivalent{U'r', cmd},
       "<Control>r", true},
      {PredefinedKind::ZoomIn, "ZoomIn", "Zoom In", "zoomIn:", KeyEquivalent{U'=', cmd},
       "<Control>equal", true},
      {PredefinedKind::ZoomOut, "ZoomOut", "Zoom Out", "zoomOut:", KeyEquivalent{U'-', cmd},
       "<Control>minus", true},
      {PredefinedKind::ActualSize, "ActualSize", "Actual Size", "zoomImageToActualSize:",
       KeyEquivalent{U'0', cmd}, "<Control>0", true},
  };
  // Adding a kind without adding a row fails here, before the loop could pass over it in silence.
  ASSERT_EQ(std::size(rows), kPredefinedKindCount);
  const MenuModel model("Tovenmark Dev");
  for (const auto& row : rows) {
    const PredefinedInfo& info = predefined_info(row.kind);
    EXPECT_EQ(info.name, row.name);
    // The kinds a page may name come first in the enum, and this count marks where they end. A new
    // kind has to go on the right side of that border, because its position alone decides whether
    // its name can be looked up.
    const bool page_named = static_cast<std::size_t>(row.kind) < kPageNamedKindCount;
    EXPECT_EQ(predefined_kind_from_name(row.name),
              page_named ? std::optional<PredefinedKind>(row.kind) : std::nullopt)
        << row.name;
    EXPECT_EQ(info.selector, row.selector) << row.name;
    EXPECT_EQ(info.key_equivalent, row.appkit) << row.name;
    EXPECT_EQ(info.linux_shortcut.has_value(), row.linux_shortcut.has_value()) << row.name;
    // Guards the dereference for rows without a shortcut; that both sides agree on having one is
    // checked just before.
    if (row.linux_shortcut) {
      EXPECT_EQ(info.linux_shortcut->text(), *row.linux_shortcut);
    }
    EXPECT_EQ(info.shown_on_linux, row.shown_on_linux) << row.name;
    const auto item = *PredefinedMenuItem::create(model, row.kind);
    EXPECT_EQ(item.text(), row.shown) << row.name;
    EXPECT_EQ(item.kind(), row.kind);
  }
  // The lookup is sensitive to case, so "about" finds nothing although the kind is called "About".
  EXPECT_FALSE(predefined_kind_from_name("about"));
  // The application's name is trimmed with the rest; a given text replaces the default.
  EXPECT_EQ(predefined_default_text(PredefinedKind::Quit, ""), "Quit");
  EXPECT_EQ((*PredefinedMenuItem::create(model, PredefinedKind::Copy, "&Duplicate")).text(),
            "Duplicate");
}

TEST(MenuActivation, CheckFlipsFirstAndOnlyEnabledPlainCheckAndIconItemsProduceEvents) {
  const MenuModel model("App");
  const auto check = *CheckMenuItem::create(model, "c", "C", true, false, {});
  // One call does both things: it flips the check item and returns the event to deliver.
  const auto event = model.activate(check);
  EXPECT_EQ(event, (MenuEvent{"c"}));
  EXPECT_TRUE(check.is_checked());

  const auto plain = *MenuItem::create(model, "p", "P", true, {});
  const auto icon = *IconMenuItem::create(model, "i", "I", true, {}, {});
  EXPECT_EQ(model.activate(plain), (MenuEvent{"p"}));
  EXPECT_EQ(model.activate(icon), (MenuEvent{"i"}));

  // Predefined items and submenus return no event, so a caller has nothing to pass on to
  // listeners.
  EXPECT_FALSE(model.activate(*PredefinedMenuItem::create(model, PredefinedKind::Copy)));
  EXPECT_FALSE(model.activate(*PredefinedMenuItem::create(model, PredefinedKind::About)));
  EXPECT_FALSE(model.activate(Submenu::create(model, "S", true)));

  plain.set_enabled(false);
  check.set_enabled(false);
  // A disabled item gives no event, and for the check item the flip has to be skipped too: it
  // stays checked from before.
  EXPECT_FALSE(model.activate(plain));
  EXPECT_FALSE(model.activate(check));
  EXPECT_TRUE(check.is_checked());
}

TEST(MenuBuilders, CollectArgumentsAndReturnTheFirstError) {
  const MenuModel model("App");
  // The builder takes the raw text and the shortcut as a string; both are processed only in build,
  // where the model is supplied.
  const auto check = *CheckMenuItemBuilder("&Wrap").id("wrap").checked(true).accelerator("Alt+Z").build(model);
  EXPECT_EQ(check.describe().text, "Wrap");
  EXPECT_TRUE(check.is_checked());
  EXPECT_EQ(check.accelerator(), (Accelerator{kAlt, Key::KeyZ}));

  const auto icon = *IconMenuItemBuilder("I").native_icon(NativeIcon::Home).enabled(false).build(model);
  EXPECT_FALSE(icon.is_enabled());

  const auto submenu = *SubmenuBuilder("S").id("s").item(check).item(icon).build(model);
  // The second item was given no id, so its number is read back from the item and not written out
  // here.
  EXPECT_EQ(ids(submenu), (std::vector<std::string>{"wrap", icon.id()}));

  const auto menu = MenuBuilder().id("bar").item(submenu).build(model);
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->id(), "bar");

  // "Hyper" is no known modifier. The chained call cannot report that, so the error comes out of
  // build.
  EXPECT_FALSE(MenuItemBuilder("x").accelerator("Hyper+X").build(model));
}

}  // namespace
}  // namespace veyra::menu
