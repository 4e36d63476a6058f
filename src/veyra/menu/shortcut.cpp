/*
 * Translates a settled accelerator into AppKit's and GTK's forms, both read from one table indexed
 * by Key. The AppKit side may answer nothing, because some keys have no character there, while the
 * Linux side always returns a shortcut. The two also part over kCmdOrCtrl, which becomes Command
 * on one and Control on the other. The functions keep no state, and the key names they return view
 * string literals.
 */
#include "veyra/menu/shortcut.hpp"

#include <array>
#include <cstddef>

namespace veyra::menu {
namespace {

// The AppKit character does not identify a key: Return and KP_Enter both have U'\r', and the
// digits share theirs with the keypad. The GDK names do tell them apart.
struct KeyForms {
  char32_t appkit;  // 0: none
  std::string_view gdk;
};

// Zero can serve as the marker because no key in the table answers to U+0000.
constexpr char32_t kNone = 0;

// Indexed by Key, in the order of its declaration.
constexpr std::array<KeyForms, kKeyCount> kForms = {{
    {U'a', "a"}, {U'b', "b"}, {U'c', "c"}, {U'd', "d"}, {U'e', "e"}, {U'f', "f"},
    {U'g', "g"}, {U'h', "h"}, {U'i', "i"}, {U'j', "j"}, {U'k', "k"}, {U'l', "l"},
    {U'm', "m"}, {U'n', "n"}, {U'o', "o"}, {U'p', "p"}, {U'q', "q"}, {U'r', "r"},
    {U's', "s"}, {U't', "t"}, {U'u', "u"}, {U'v', "v"}, {U'w', "w"}, {U'x', "x"},
    {U'y', "y"}, {U'z', "z"},
    {U'0', "0"}, {U'1', "1"}, {U'2', "2"}, {U'3', "3"}, {U'4', "4"}, {U'5', "5"},
    {U'6', "6"}, {U'7', "7"}, {U'8', "8"}, {U'9', "9"},
    {U'`', "grave"}, {U'\\', "backslash"}, {U'[', "bracketleft"}, {U']', "bracketright"},
    {U',', "comma"}, {U'=', "equal"}, {U'-', "minus"}, {U'.', "period"},
    {U'\'', "apostrophe"}, {U';', "semicolon"}, {U'/', "slash"},
    {U'\r', "Return"}, {U' ', "space"}, {U'\u21E5', "Tab"}, {U'\x1B', "Escape"},
    {U'\b', "BackSpace"}, {U'\x7F', "Delete"}, {U'\uF727', "Insert"}, {U'\uF729', "Home"},
    {U'\uF72B', "End"}, {U'\uF72C', "Page_Up"}, {U'\uF72D', "Page_Down"},
    {U'\uF700', "Up"}, {U'\uF701', "Down"}, {U'\uF702', "Left"}, {U'\uF703', "Right"},
    {kNone, "Caps_Lock"}, {kNone, "Num_Lock"}, {U'\uF72F', "Scroll_Lock"},
    {U'\uF72E', "Print"},
    {U'0', "KP_0"}, {U'1', "KP_1"}, {U'2', "KP_2"}, {U'3', "KP_3"}, {U'4', "KP_4"},
    {U'5', "KP_5"}, {U'6', "KP_6"}, {U'7', "KP_7"}, {U'8', "KP_8"}, {U'9', "KP_9"},
    {U'+', "KP_Add"}, {U'.', "KP_Decimal"}, {U'/', "KP_Divide"}, {U'\r', "KP_Enter"},
    {U'=', "KP_Equal"}, {U'*', "KP_Multiply"}, {U'-', "KP_Subtract"},
    {kNone, "XF86AudioRaiseVolume"}, {kNone, "XF86AudioLowerVolume"},
    {kNone, "XF86AudioMute"},
    {U'\uF704', "F1"}, {U'\uF705', "F2"}, {U'\uF706', "F3"}, {U'\uF707', "F4"},
    {U'\uF708', "F5"}, {U'\uF709', "F6"}, {U'\uF70A', "F7"}, {U'\uF70B', "F8"},
    {U'\uF70C', "F9"}, {U'\uF70D', "F10"}, {U'\uF70E', "F11"}, {U'\uF70F', "F12"},
    {U'\uF710', "F13"}, {U'\uF711', "F14"}, {U'\uF712', "F15"}, {U'\uF713', "F16"},
    {U'\uF714', "F17"}, {U'\uF715', "F18"}, {U'\uF716', "F19"}, {U'\uF717', "F20"},
    {U'\uF718', "F21"}, {U'\uF719', "F22"}, {U'\uF71A', "F23"}, {U'\uF71B', "F24"},
}};

// The index is not checked. A key added to Key without a row in kForms would still compile and get
// a zeroed row, with no character and an empty GDK name.
const KeyForms& forms(Key key) { return kForms[static_cast<std::size_t>(key)]; }

}  // namespace

std::optional<char32_t> appkit_character(Key key) {
  const char32_t character = forms(key).appkit;
  // Turns the table's marker into an empty optional, so callers do not have to know about it.
  if (character == kNone) return std::nullopt;
  return character;
}

std::optional<KeyEquivalent> appkit_key_equivalent(const Accelerator& accelerator) {
  const auto character = appkit_character(accelerator.key);
  if (!character) return std::nullopt;
  // The character stays as the table has it, in lower case for letters, and Shift appears only in
  // the mask: CmdOrCtrl+Shift+K gives 'k' with mask 8 | 1 = 9.
  KeyEquivalent equivalent{*character, 0};
  if ((accelerator.modifiers & kShift) != 0) equivalent.mask |= kAppKitShift;
  if ((accelerator.modifiers & kControl) != 0) equivalent.mask |= kAppKitControl;
  if ((accelerator.modifiers & kAlt) != 0) equivalent.mask |= kAppKitOption;
  // Both modifiers set the same bit, so an accelerator holding the two still asks for one Command.
  if ((accelerator.modifiers & (kSuper | kCmdOrCtrl)) != 0) equivalent.mask |= kAppKitCommand;
  return equivalent;
}

std::string_view gdk_key_name(Key key) { return forms(key).gdk; }

LinuxShortcut linux_shortcut(const Accelerator& accelerator) {
  LinuxShortcut shortcut;
  // kControl and kCmdOrCtrl meet in one flag here, while kSuper keeps its own below.
  shortcut.control = (accelerator.modifiers & (kControl | kCmdOrCtrl)) != 0;
  shortcut.shift = (accelerator.modifiers & kShift) != 0;
  shortcut.alt = (accelerator.modifiers & kAlt) != 0;
  shortcut.super = (accelerator.modifiers & kSuper) != 0;
  shortcut.key = gdk_key_name(accelerator.key);
  return shortcut;
}

// The modifiers come out in a fixed order, so equal shortcuts give equal texts. Control and Shift
// with "z" give "<Control><Shift>z"; without modifiers the text is the bare key name, such as
// "F11".
std::string LinuxShortcut::text() const {
  std::string out;
  if (control) out += "<Control>";
  if (shift) out += "<Shift>";
  if (alt) out += "<Alt>";
  if (super) out += "<Super>";
  out += key;
  return out;
}

}  // namespace veyra::menu
