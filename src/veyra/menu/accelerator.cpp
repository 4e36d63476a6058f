/*
 * Turns shortcut text into a modifier set and a Key, and turns keys back into their code names.
 * The parser trims the text, splits off the key at the last plus sign, then reads the part before
 * it token by token, stopping at the first failure. Modifier words and key names match without
 * regard to ASCII case. A key is tried as a single character or, when longer, as a code name and
 * then as an alias.
 */
#include "veyra/menu/accelerator.hpp"

#include <array>
#include <cstddef>
#include <optional>
#include <utility>

namespace veyra::menu {
namespace {

// Indexed by the numeric value of Key, so the order has to follow the enum exactly: key_code reads
// entry n for key n, and key_of casts a found index back to a Key. Swapping two entries would
// still compile and silently exchange two keys.
constexpr std::array<std::string_view, kKeyCount> kCodes = {
    "KeyA", "KeyB", "KeyC", "KeyD", "KeyE", "KeyF", "KeyG", "KeyH", "KeyI", "KeyJ", "KeyK",
    "KeyL", "KeyM", "KeyN", "KeyO", "KeyP", "KeyQ", "KeyR", "KeyS", "KeyT", "KeyU", "KeyV",
    "KeyW", "KeyX", "KeyY", "KeyZ",
    "Digit0", "Digit1", "Digit2", "Digit3", "Digit4", "Digit5", "Digit6", "Digit7", "Digit8",
    "Digit9",
    "Backquote", "Backslash", "BracketLeft", "BracketRight", "Comma", "Equal", "Minus",
    "Period", "Quote", "Semicolon", "Slash",
    "Enter", "Space", "Tab", "Escape", "Backspace", "Delete", "Insert", "Home", "End",
    "PageUp", "PageDown",
    "ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight",
    "CapsLock", "NumLock", "ScrollLock", "PrintScreen",
    "Numpad0", "Numpad1", "Numpad2", "Numpad3", "Numpad4", "Numpad5", "Numpad6", "Numpad7",
    "Numpad8", "Numpad9",
    "NumpadAdd", "NumpadDecimal", "NumpadDivide", "NumpadEnter", "NumpadEqual",
    "NumpadMultiply", "NumpadSubtract",
    "AudioVolumeUp", "AudioVolumeDown", "AudioVolumeMute",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "F13", "F14", "F15", "F16", "F17", "F18", "F19", "F20", "F21", "F22", "F23", "F24",
};

// Other names for keys, besides their codes and the single characters.
constexpr std::pair<std::string_view, Key> kAliases[] = {
    {"Esc", Key::Escape},
    {"Up", Key::ArrowUp}, {"Down", Key::ArrowDown}, {"Left", Key::ArrowLeft},
    {"Right", Key::ArrowRight},
    {"Num0", Key::Numpad0}, {"Num1", Key::Numpad1}, {"Num2", Key::Numpad2},
    {"Num3", Key::Numpad3}, {"Num4", Key::Numpad4}, {"Num5", Key::Numpad5},
    {"Num6", Key::Numpad6}, {"Num7", Key::Numpad7}, {"Num8", Key::Numpad8},
    {"Num9", Key::Numpad9},
    {"NumAdd", Key::NumpadAdd}, {"NumpadPlus", Key::NumpadAdd}, {"NumPlus", Key::NumpadAdd},
    {"NumDecimal", Key::NumpadDecimal}, {"NumDivide", Key::NumpadDivide},
    {"NumEnter", Key::NumpadEnter}, {"NumEqual", Key::NumpadEqual},
    {"NumMultiply", Key::NumpadMultiply}, {"NumSubtract", Key::NumpadSubtract},
    {"VolumeUp", Key::AudioVolumeUp}, {"VolumeDown", Key::AudioVolumeDown},
    {"VolumeMute", Key::AudioVolumeMute},
};

constexpr std::pair<char, Key> kPunctuation[] = {
    {'\'', Key::Quote}, {',', Key::Comma}, {'-', Key::Minus}, {'.', Key::Period},
    {'/', Key::Slash}, {';', Key::Semicolon}, {'=', Key::Equal}, {'[', Key::BracketLeft},
    {'\\', Key::Backslash}, {']', Key::BracketRight}, {'`', Key::Backquote},
};

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view trim(std::string_view text) {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  return text;
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Several words share a bit, so "Cmd+Super" sets only kSuper, while the CmdOrCtrl spellings set a
// bit of their own.
std::optional<std::uint8_t> modifier_of(std::string_view token) {
  constexpr std::pair<std::string_view, std::uint8_t> kWords[] = {
      {"ALT", kAlt}, {"OPTION", kAlt}, {"CTRL", kControl}, {"CONTROL", kControl},
      {"SHIFT", kShift}, {"CMD", kSuper}, {"COMMAND", kSuper}, {"SUPER", kSuper},
      {"CMDORCTRL", kCmdOrCtrl}, {"CMDORCONTROL", kCmdOrCtrl},
      {"COMMANDORCTRL", kCmdOrCtrl}, {"COMMANDORCONTROL", kCmdOrCtrl},
  };
  for (const auto& [word, bit] : kWords) {
    if (equal_ignoring_case(token, word)) return bit;
  }
  return std::nullopt;
}

std::optional<Key> key_of(std::string_view name) {
  if (name.size() == 1) {
    const char c = lower(name.front());
    // Relies on the letters being contiguous in Key: 'c' gives KeyA + 2, which is KeyC. The digits
    // below work the same way.
    if (c >= 'a' && c <= 'z') return static_cast<Key>(static_cast<int>(Key::KeyA) + (c - 'a'));
    if (c >= '0' && c <= '9') {
      return static_cast<Key>(static_cast<int>(Key::Digit0) + (c - '0'));
    }
    for (const auto& [character, key] : kPunctuation) {
      if (c == character) return key;
    }
    // A one-character name ends here, since no code or alias is that short.
    return std::nullopt;
  }
  for (std::size_t i = 0; i < kCodes.size(); ++i) {
    if (equal_ignoring_case(name, kCodes[i])) return static_cast<Key>(i);
  }
  for (const auto& [alias, key] : kAliases) {
    if (equal_ignoring_case(name, alias)) return key;
  }
  return std::nullopt;
}

}  // namespace

std::string_view key_code(Key key) { return kCodes[static_cast<std::size_t>(key)]; }

std::string AcceleratorError::text() const {
  switch (kind) {
    case AcceleratorErrorKind::EmptyToken:
      return "Found empty token while parsing accelerator: " + subject;
    case AcceleratorErrorKind::InvalidFormat:
      return "Invalid accelerator format: \"" + subject +
             "\", an accelerator should have the modifiers first and only one main key, "
             "for example: \"Shift + Alt + K\"";
    case AcceleratorErrorKind::UnrecognisedKey:
      return "Couldn't recognize \"" + subject + "\" as a valid key for accelerator";
  }
  return {};
}

std::variant<Accelerator, AcceleratorError> parse_accelerator(std::string_view text) {
  const std::string_view whole = trim(text);
  std::string_view key_text = whole;
  std::optional<std::string_view> modifier_list;
  // The key is whatever follows the last plus, so "Ctrl+Shift+K" splits into "Ctrl+Shift" and "K".
  // Without a plus, the whole text is the key and modifier_list stays unset.
  if (const auto last_plus = whole.rfind('+'); last_plus != std::string_view::npos) {
    key_text = trim(whole.substr(last_plus + 1));
    std::string_view before = whole.substr(0, last_plus);
    // Text ending in a plus takes the plus itself as its key. For "Ctrl++" the part before the
    // last plus is "Ctrl+", and stripping its trailing plus leaves "Ctrl", so the loop below meets
    // no empty token. key_of has no entry for "+", so the result is UnrecognisedKey with that
    // subject.
    if (key_text.empty()) {
      key_text = "+";
      while (!before.empty() && before.back() == '+') before.remove_suffix(1);
    }
    modifier_list = before;
  }

  Accelerator accelerator;
  if (modifier_list) {
    std::string_view rest = *modifier_list;
    while (true) {
      const auto plus = rest.find('+');
      // With no plus left, substr runs to the end of the text, so the last token needs no separate
      // case.
      const std::string_view token = trim(rest.substr(0, plus));
      if (token.empty()) {
        return AcceleratorError{AcceleratorErrorKind::EmptyToken, std::string(text)};
      }
      const auto modifier = modifier_of(token);
      if (!modifier) return AcceleratorError{AcceleratorErrorKind::InvalidFormat, std::string(text)};
      // Repeats merge: "Ctrl+Control+K" sets kControl once.
      accelerator.modifiers |= *modifier;
      if (plus == std::string_view::npos) break;
      rest.remove_prefix(plus + 1);
    }
  }

  // Modifiers are judged first, so "Hyper+Nope" reports InvalidFormat, not the unknown key. Blank
  // text gets this far with an empty key and fails as UnrecognisedKey with an empty subject.
  const auto key = key_of(key_text);
  if (!key) return AcceleratorError{AcceleratorErrorKind::UnrecognisedKey, std::string(key_text)};
  accelerator.key = *key;
  return accelerator;
}

bool key_is_creatable(Key key) {
  switch (key) {
    case Key::CapsLock:
    case Key::NumLock:
    case Key::AudioVolumeUp:
    case Key::AudioVolumeDown:
    case Key::AudioVolumeMute:
      return false;
    default:
      return true;
  }
}

// The subject is the code name, whatever alias was written: "VolumeUp" is reported as
// "AudioVolumeUp".
AcceleratorError uncreatable_key_error(Key key) {
  return AcceleratorError{AcceleratorErrorKind::UnrecognisedKey, std::string(key_code(key))};
}

}  // namespace veyra::menu
