// The accelerator grammar: what each text reads as, or its exact error; what a
// read accelerator becomes on AppKit and on Linux.

#include "veyra/menu/accelerator.hpp"
#include "veyra/menu/shortcut.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace veyra::menu {
namespace {

using namespace std::string_view_literals;

// Reads accelerator texts with parse_accelerator and follows the result into the AppKit and Linux
// conversions. The parser returns either an Accelerator, which is a modifier mask and one key, or
// an AcceleratorError, so a test must settle which of the two it holds before using it. The tests
// are tables of a text and its expected outcome, and the text is printed when a row fails. Parsing
// and conversion are separate steps: CmdOrCtrl keeps a bit of its own until a platform's
// conversion decides what it means, and some keys parse although no native key exists for them.
struct Valid {
  std::string_view text;
  std::uint8_t modifiers;
  Key key;
};

TEST(AcceleratorGrammar, ReadsModifierWordsAndKeyNames) {
  // Words are read in any letter case and with spaces around them. Modifiers are collected as
  // bits, so repeats and synonyms collapse: Cmd+Command+Super+1 gives kSuper alone. Many keys have
  // a short and a long name, such as z and KeyZ or Up and ArrowUp, and both must lead to the same
  // Key.
  const Valid rows[] = {
      {"CmdOrCtrl+Shift+S", kCmdOrCtrl | kShift, Key::KeyS},
      {"  alt +  f4  ", kAlt, Key::F4},
      {"OPTION+x", kAlt, Key::KeyX},
      {"ctrl+Control+a", kControl, Key::KeyA},
      {"Cmd+Command+Super+1", kSuper, Key::Digit1},
      {"CmdOrControl+q", kCmdOrCtrl, Key::KeyQ},
      {"CommandOrCtrl+q", kCmdOrCtrl, Key::KeyQ},
      {"commandorcontrol+q", kCmdOrCtrl, Key::KeyQ},
      {"Shift + Alt + K", kShift | kAlt, Key::KeyK},
      {"k", 0, Key::KeyK},
      {"Z", 0, Key::KeyZ},
      {"KeyZ", 0, Key::KeyZ},
      {"digit7", 0, Key::Digit7},
      {"F24", 0, Key::F24},
      {"Ctrl+'", kControl, Key::Quote},
      {"Ctrl+,", kControl, Key::Comma},
      {"Ctrl+-", kControl, Key::Minus},
      {"Ctrl+.", kControl, Key::Period},
      {"Ctrl+/", kControl, Key::Slash},
      {"Ctrl+;", kControl, Key::Semicolon},
      {"Ctrl+=", kControl, Key::Equal},
      {"Ctrl+[", kControl, Key::BracketLeft},
      {"Ctrl+\\", kControl, Key::Backslash},
      {"Ctrl+]", kControl, Key::BracketRight},
      {"Ctrl+`", kControl, Key::Backquote},
      {"Backquote", 0, Key::Backquote},
      {"bracketright", 0, Key::BracketRight},
      {"Enter", 0, Key::Enter},
      {"space", 0, Key::Space},
      {"Tab", 0, Key::Tab},
      {"Esc", 0, Key::Escape},
      {"Escape", 0, Key::Escape},
      {"Backspace", 0, Key::Backspace},
      {"Delete", 0, Key::Delete},
      {"Insert", 0, Key::Insert},
      {"Home", 0, Key::Home},
      {"End", 0, Key::End},
      {"PageUp", 0, Key::PageUp},
      {"PageDown", 0, Key::PageDown},
      {"Up", 0, Key::ArrowUp},
      {"ArrowDown", 0, Key::ArrowDown},
      {"left", 0, Key::ArrowLeft},
      {"Right", 0, Key::ArrowRight},
      {"CapsLock", 0, Key::CapsLock},
      {"NumLock", 0, Key::NumLock},
      {"ScrollLock", 0, Key::ScrollLock},
      {"PrintScreen", 0, Key::PrintScreen},
      {"Num3", 0, Key::Numpad3},
      {"Numpad9", 0, Key::Numpad9},
      {"NumpadAdd", 0, Key::NumpadAdd},
      {"NumAdd", 0, Key::NumpadAdd},
      {"NumpadPlus", 0, Key::NumpadAdd},
      {"NumPlus", 0, Key::NumpadAdd},
      {"NumDecimal", 0, Key::NumpadDecimal},
      {"NumDivide", 0, Key::NumpadDivide},
      {"NumEnter", 0, Key::NumpadEnter},
      {"NumEqual", 0, Key::NumpadEqual},
      {"NumMultiply", 0, Key::NumpadMultiply},
      {"NumSubtract", 0, Key::NumpadSubtract},
      {"VolumeUp", 0, Key::AudioVolumeUp},
      {"AudioVolumeDown", 0, Key::AudioVolumeDown},
      {"VolumeMute", 0, Key::AudioVolumeMute},
  };
  for (const auto& row : rows) {
    const auto parsed = parse_accelerator(row.text);
    // Asserted because std::get throws when the variant holds the error instead.
    ASSERT_TRUE(std::holds_alternative<Accelerator>(parsed)) << row.text;
    EXPECT_EQ(std::get<Accelerator>(parsed), (Accelerator{row.modifiers, row.key})) << row.text;
  }
}

struct Invalid {
  std::string_view text;
  std::string_view message;
};

TEST(AcceleratorGrammar, RefusesWithExactMessages) {
  // Three kinds of refusal. An empty token before the last one and a misplaced or unknown word
  // before the key both quote the whole text; a bad last token is quoted alone. A trailing plus
  // counts as the key, so "Ctrl+" complains about "+", whereas a lone "+" is an empty token. The
  // row with a zero byte needs the sv literals, because a view made from a plain C string would
  // end at that byte.
  const Invalid rows[] = {
      {"Ctrl++S", "Found empty token while parsing accelerator: Ctrl++S"},
      {"+S", "Found empty token while parsing accelerator: +S"},
      {"+", "Found empty token while parsing accelerator: +"},
      {"Ctrl+ +S", "Found empty token while parsing accelerator: Ctrl+ +S"},
      {"Hyper+S",
       "Invalid accelerator format: \"Hyper+S\", an accelerator should have the modifiers "
       "first and only one main key, for example: \"Shift + Alt + K\""},
      {"S+Ctrl",
       "Invalid accelerator format: \"S+Ctrl\", an accelerator should have the modifiers "
       "first and only one main key, for example: \"Shift + Alt + K\""},
      {"Cmd+Foo", "Couldn't recognize \"Foo\" as a valid key for accelerator"},
      {"Cmd++", "Couldn't recognize \"+\" as a valid key for accelerator"},
      {"Ctrl+", "Couldn't recognize \"+\" as a valid key for accelerator"},
      {"", "Couldn't recognize \"\" as a valid key for accelerator"},
      {"F25", "Couldn't recognize \"F25\" as a valid key for accelerator"},
      {"Ctrl+KeyAA", "Couldn't recognize \"KeyAA\" as a valid key for accelerator"},
      {"Ctrl+\xC3\xA9", "Couldn't recognize \"\xC3\xA9\" as a valid key for accelerator"},
      {"Ctrl+K\0"sv, "Couldn't recognize \"K\0\" as a valid key for accelerator"sv},
  };
  for (const auto& row : rows) {
    const auto parsed = parse_accelerator(row.text);
    ASSERT_TRUE(std::holds_alternative<AcceleratorError>(parsed)) << row.text;
    EXPECT_EQ(std::get<AcceleratorError>(parsed).text(), row.message) << row.text;
  }
}

TEST(AcceleratorGrammar, KeysWithoutANativeKeyParseButAreNotCreatable) {
  for (const std::string_view name :
       {"CapsLock", "NumLock", "AudioVolumeUp", "AudioVolumeDown", "AudioVolumeMute"}) {
    // std::get is used unchecked here: a name that no longer parses throws and so fails the test.
    const auto accelerator = std::get<Accelerator>(parse_accelerator(name));
    EXPECT_FALSE(key_is_creatable(accelerator.key)) << name;
    EXPECT_FALSE(appkit_key_equivalent(accelerator)) << name;
    // The error is made from the key alone, without the text that was read. The names in this list
    // are therefore spelled the way the key itself is reported.
    EXPECT_EQ(uncreatable_key_error(accelerator.key).text(),
              "Couldn't recognize \"" + std::string(name) + "\" as a valid key for accelerator");
  }
  // Walks the whole enumeration by number, which relies on the Key values running from 0 to
  // kKeyCount - 1 without gaps. It ties the two functions together: a key is creatable exactly
  // when AppKit has a character for it, so a new key can't be added to one side only.
  for (std::size_t i = 0; i < kKeyCount; ++i) {
    const Key key = static_cast<Key>(i);
    EXPECT_EQ(key_is_creatable(key), appkit_character(key).has_value()) << key_code(key);
  }
}

// The character is a single code point, and the mask uses the AppKit modifier bits, not the bits
// of the parser.
struct Equivalent {
  std::string_view text;
  char32_t character;
  std::uint8_t mask;
};

TEST(AcceleratorShortcut, AppKitKeyEquivalents) {
  // CmdOrCtrl and Super both become Command here. A letter stays lower case even with Shift, which
  // is carried by the mask alone. Number pad keys give the same character as their plain
  // counterparts, and both Enter keys give a carriage return. Function keys run on from U+F704 for
  // F1, so F4 is F704 + 3 = F707 and F24 is F704 + 23 = F71B, both in hexadecimal.
  const Equivalent rows[] = {
      {"CmdOrCtrl+Shift+S", U's', kAppKitCommand | kAppKitShift},
      {"Alt+F4", U'\uF707', kAppKitOption},
      {"Super+Ctrl+F", U'f', kAppKitCommand | kAppKitControl},
      {"Num5", U'5', 0},
      {"NumpadAdd", U'+', 0},
      {"NumpadSubtract", U'-', 0},
      {"NumpadMultiply", U'*', 0},
      {"NumpadDivide", U'/', 0},
      {"NumpadDecimal", U'.', 0},
      {"NumpadEqual", U'=', 0},
      {"`", U'`', 0},
      {"Quote", U'\'', 0},
      {"Space", U' ', 0},
      {"Enter", U'\r', 0},
      {"NumpadEnter", U'\r', 0},
      {"Tab", U'\u21E5', 0},
      {"Backspace", U'\b', 0},
      {"Delete", U'\x7F', 0},
      {"Escape", U'\x1B', 0},
      {"ArrowUp", U'\uF700', 0},
      {"ArrowDown", U'\uF701', 0},
      {"ArrowLeft", U'\uF702', 0},
      {"ArrowRight", U'\uF703', 0},
      {"F1", U'\uF704', 0},
      {"F24", U'\uF71B', 0},
      {"Insert", U'\uF727', 0},
      {"Home", U'\uF729', 0},
      {"End", U'\uF72B', 0},
      {"PageUp", U'\uF72C', 0},
      {"PageDown", U'\uF72D', 0},
      {"PrintScreen", U'\uF72E', 0},
      {"ScrollLock", U'\uF72F', 0},
  };
  for (const auto& row : rows) {
    const auto equivalent = appkit_key_equivalent(std::get<Accelerator>(parse_accelerator(row.text)));
    // Empty for a key without an AppKit character, so this is asserted before the value is read.
    ASSERT_TRUE(equivalent) << row.text;
    EXPECT_EQ(*equivalent, (KeyEquivalent{row.character, row.mask})) << row.text;
  }
}

TEST(AcceleratorShortcut, LinuxMapsCmdOrCtrlToControlAndCmdToSuper) {
  // The modifiers come out in a fixed order whatever the text says: Super+Alt+K becomes
  // <Alt><Super>k. Ctrl and CmdOrCtrl both mean Control here, so using them together must still
  // write <Control> only once. Keys take their GTK names, with letters in lower case, Page_Up for
  // PageUp and the KP_ prefix for the number pad.
  const std::pair<std::string_view, std::string_view> rows[] = {
      {"CmdOrCtrl+Shift+K", "<Control><Shift>k"},
      {"Cmd+K", "<Super>k"},
      {"Super+Alt+K", "<Alt><Super>k"},
      {"Ctrl+CmdOrCtrl+K", "<Control>k"},
      {"Ctrl+Cmd+PageUp", "<Control><Super>Page_Up"},
      {"F11", "F11"},
      {"Enter", "Return"},
      {"NumEnter", "KP_Enter"},
      {"Num0", "KP_0"},
      {"Backspace", "BackSpace"},
      {"Ctrl+`", "<Control>grave"},
      {"Ctrl+'", "<Control>apostrophe"},
      {"PrintScreen", "Print"},
  };
  for (const auto& [text, gtk] : rows) {
    EXPECT_EQ(linux_shortcut(std::get<Accelerator>(parse_accelerator(text))).text(), gtk) << text;
  }
}

}  // namespace
}  // namespace veyra::menu
