// The accelerator grammar and the item-text processing on arbitrary bytes:
// no crash, and every accepted accelerator reads back the same from its
// canonical spelling.

#include "veyra/menu/accelerator.hpp"
#include "veyra/menu/shortcut.hpp"
#include "veyra/menu/text.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

namespace {

// Spells the modifiers in one fixed order, then the key: kShift and kAlt both set give
// "Alt+Shift+" before the key code. A modifier bit missing here would be lost in the round trip
// below, which then aborts.
std::string canonical(const veyra::menu::Accelerator& accelerator) {
  using namespace veyra::menu;
  std::string text;
  if ((accelerator.modifiers & kAlt) != 0) text += "Alt+";
  if ((accelerator.modifiers & kControl) != 0) text += "Ctrl+";
  if ((accelerator.modifiers & kShift) != 0) text += "Shift+";
  if ((accelerator.modifiers & kSuper) != 0) text += "Super+";
  if ((accelerator.modifiers & kCmdOrCtrl) != 0) text += "CmdOrCtrl+";
  text += key_code(accelerator.key);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace veyra::menu;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const auto parsed = parse_accelerator(text);
  if (const auto* accelerator = std::get_if<Accelerator>(&parsed)) {
    const auto again = parse_accelerator(canonical(*accelerator));
    if (!std::holds_alternative<Accelerator>(again) ||
        std::get<Accelerator>(again) != *accelerator) {
      std::abort();
    }
    // The two answers must agree both ways: a creatable key has an AppKit equivalent, and a key
    // that is not creatable has none.
    if (key_is_creatable(accelerator->key) != appkit_key_equivalent(*accelerator).has_value()) {
      std::abort();
    }
    if (linux_shortcut(*accelerator).key.empty()) std::abort();
  } else if (std::get<AcceleratorError>(parsed).text().empty()) {
    std::abort();
  }

  const std::string shown = shown_text(text);
  // The input may hold NUL bytes but neither result may, since a C string would end there. The GTK
  // form may grow to twice the input, because a literal underscore is written as two: 3 bytes
  // allow at most 6.
  if (shown.size() > size || shown.find('\0') != std::string::npos) std::abort();
  const std::string label = gtk_mnemonic_text(text);
  if (label.size() > 2 * size || label.find('\0') != std::string::npos) std::abort();
  return 0;
}
