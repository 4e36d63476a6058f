// The readers of what pages send to the menu commands, on arbitrary JSON: the
// options of "new", arrays of item payloads (nested submenus included), icons,
// predefined kinds and item references. No crash, no unbounded recursion; a
// refusal always has a text; every accelerator a payload carries goes through
// the accelerator grammar as creating the item would.

#include "veyra/menu/accelerator.hpp"
#include "veyra/menu/menu_payloads.hpp"
#include "veyra/menu/text.hpp"

#include <boost/json/parse.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

namespace {

using namespace veyra::menu;

template <typename T>
void expect_text(const std::expected<T, std::string>& read) {
  if (!read && read.error().empty()) std::abort();
}

void check_fields(const ItemFields& fields) {
  (void)shown_text(fields.text);
  if (fields.accelerator) (void)parse_accelerator(*fields.accelerator);
}

void walk(const std::vector<PayloadKind>& items, std::size_t depth) {
  if (depth > kMaxPayloadDepth) std::abort();
  for (const auto& item : items) {
    std::visit(
        [&](const auto& form) {
          using T = std::decay_t<decltype(form)>;
          if constexpr (std::is_same_v<T, SubmenuPayload>) {
            (void)shown_text(form.text);
            walk(form.items, depth + 1);
          } else if constexpr (std::is_same_v<T, MenuItemPayload> || std::is_same_v<T, CheckMenuItemPayload> ||
                               std::is_same_v<T, IconMenuItemPayload>) {
            check_fields(form.fields);
          }
        },
        item.form);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  boost::system::error_code ec;
  const auto value = boost::json::parse(text, ec);
  if (ec) return 0;

  const auto options = read_new_options(value);
  expect_text(options);
  if (options && options->items) walk(*options->items, 0);
  const auto items = read_payload_items(value);
  expect_text(items);
  if (items) walk(*items, 0);
  expect_text(read_payload_kind(value));
  expect_text(read_icon(value));
  expect_text(read_predefined(value));
  expect_text(read_item_ref(value));
  expect_text(read_page_kind(value));
  return 0;
}
