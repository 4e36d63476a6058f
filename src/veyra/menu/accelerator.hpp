#pragma once
// The accelerator grammar: "Modifier+Modifier+Key" text, read into a modifier
// set and one key. Free of <expected> so that the fuzz build (clang with this
// standard library) compiles it on its own.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace veyra::menu {

// Modifier bits as written. "Cmd", "Command" and "Super" are one modifier;
// "CmdOrCtrl" is kept apart from it because the platforms map them differently.
enum Modifier : std::uint8_t {
  kAlt = 1U << 0U,
  kControl = 1U << 1U,
  kShift = 1U << 2U,
  kSuper = 1U << 3U,
  kCmdOrCtrl = 1U << 4U,
};

// The keys the grammar knows, named after the keyboard event `code` they select.
enum class Key : std::uint8_t {
  KeyA, KeyB, KeyC, KeyD, KeyE, KeyF, KeyG, KeyH, KeyI, KeyJ, KeyK, KeyL, KeyM,
  KeyN, KeyO, KeyP, KeyQ, KeyR, KeyS, KeyT, KeyU, KeyV, KeyW, KeyX, KeyY, KeyZ,
  Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
  Backquote, Backslash, BracketLeft, BracketRight, Comma, Equal, Minus, Period, Quote,
  Semicolon, Slash,
  Enter, Space, Tab, Escape, Backspace, Delete, Insert, Home, End, PageUp, PageDown,
  ArrowUp, ArrowDown, ArrowLeft, ArrowRight,
  CapsLock, NumLock, ScrollLock, PrintScreen,
  Numpad0, Numpad1, Numpad2, Numpad3, Numpad4, Numpad5, Numpad6, Numpad7, Numpad8, Numpad9,
  NumpadAdd, NumpadDecimal, NumpadDivide, NumpadEnter, NumpadEqual, NumpadMultiply,
  NumpadSubtract,
  AudioVolumeUp, AudioVolumeDown, AudioVolumeMute,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  F13, F14, F15, F16, F17, F18, F19, F20, F21, F22, F23, F24,
};
inline constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::F24) + 1;

// The key's `code` name ("KeyA", "Digit0", "NumpadAdd", "F11").
std::string_view key_code(Key key);

struct Accelerator {
  std::uint8_t modifiers = 0;  // Modifier bits
  Key key = Key::KeyA;
  bool operator==(const Accelerator&) const = default;
};

enum class AcceleratorErrorKind : std::uint8_t {
  EmptyToken,     // a modifier token is empty ("Ctrl++S")
  InvalidFormat,  // a modifier token is not a modifier word ("Hyper+S")
  UnrecognisedKey,  // the key is not in the key list, or has no native key ("CapsLock")
};

struct AcceleratorError {
  AcceleratorErrorKind kind;
  std::string subject;  // the whole text, or the key for UnrecognisedKey
  std::string text() const;
  bool operator==(const AcceleratorError&) const = default;
};

// Reads accelerator text. Keys that the grammar accepts but no menu can carry
// (see `key_is_creatable`) are accepted here and refused when an item is made.
std::variant<Accelerator, AcceleratorError> parse_accelerator(std::string_view text);

// False for the keys that pass the grammar but have no native key: CapsLock,
// NumLock and the three volume keys.
bool key_is_creatable(Key key);

// The unrecognised-key error for a key that cannot be made into a shortcut.
AcceleratorError uncreatable_key_error(Key key);

}  // namespace veyra::menu
