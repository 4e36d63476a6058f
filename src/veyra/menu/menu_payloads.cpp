/*
 * Turns the JSON that pages send into the records of the header, returning either a complete
 * record or an error string. The exported readers share small helpers: member looks a key up,
 * optional_member fills a field when a value is given, and config_reader turns configuration
 * errors into text that names the key. Item payloads are read by mutual recursion: an array reads
 * its elements, an element tries its forms, and a submenu reads its own array one level deeper. No
 * state is kept between calls, and the first error ends the reader that meets it.
 */
#include "veyra/menu/menu_payloads.hpp"

#include "veyra/config/json_read.hpp"
#include "veyra/ipc/channel_wire.hpp"

#include <array>
#include <utility>

namespace veyra::menu {
namespace {

namespace jr = config::json_read;
using boost::json::value;
using Result = std::expected<void, std::string>;

// page_kind_name uses the enumerator's value as the index, so the order here must follow PageKind:
// kSubmenu is 3 and gives "Submenu".
constexpr std::array<std::string_view, 6> kPageKindNames = {"Menu", "MenuItem", "Predefined",
                                                            "Submenu", "Check", "Icon"};

// Flattens a ConfigError to its message. The key has to be attached before message() is taken,
// because the plain string carries no path afterwards; an empty key attaches nothing.
std::unexpected<std::string> fail(config::ConfigError error, std::string_view key = {}) {
  if (!key.empty()) error = std::move(error).within(key);
  return std::unexpected(error.message());
}

std::unexpected<std::string> missing(std::string_view key) {
  return fail(config::make_error(config::ConfigErrorKind::MissingField, std::string(key)));
}

// A null pointer means the key is absent. A key that is present with JSON null gives a valid
// pointer to a null value, so callers that treat both alike must test for both.
const value* member(const boost::json::object& object, std::string_view key) {
  const auto* found = object.if_contains(key);
  return found;
}

// Reads an optional member through `read`; absent and null leave it empty.
template <typename T, typename Read>
Result optional_member(const boost::json::object& object, std::string_view key, std::optional<T>& out, Read read) {
  // On failure `out` keeps what it held, and the reader's error is passed on unchanged, so `read`
  // itself must name the key in its message.
  const auto* found = member(object, key);
  if (found == nullptr || found->is_null()) return {};
  auto read_value = read(*found);
  if (!read_value) return std::unexpected(std::move(read_value.error()));
  out = std::move(*read_value);
  return {};
}

// Adapts a configuration reader to this file's string errors, naming the key.
template <typename T>
auto config_reader(std::expected<T, config::ConfigError> (*read)(const value&), std::string_view key) {
  // The lambda keeps `key` as a view, not a copy, so the characters must outlive the returned
  // reader. String literals meet this.
  return [read, key](const value& v) -> std::expected<T, std::string> {
    auto read_value = read(v);
    if (!read_value) return fail(std::move(read_value.error()), key);
    return std::move(*read_value);
  };
}

auto text_reader(std::string_view key) { return config_reader<std::string>(jr::read_string, key); }
auto bool_reader(std::string_view key) { return config_reader<bool>(jr::read_bool, key); }

// Only an absent key counts as missing. A null value is handed to the string reader, unlike in
// optional_member, where null means "not given".
std::expected<std::string, std::string> required_text(const boost::json::object& object, std::string_view key) {
  const auto* found = member(object, key);
  if (found == nullptr) return missing(key);
  return text_reader(key)(*found);
}

// The key "authors" is fixed in the messages, so this reader suits only that member. One bad
// element fails the whole list.
std::expected<std::vector<std::string>, std::string> read_texts(const value& v) {
  const auto* array = v.if_array();
  if (array == nullptr) return fail(jr::invalid_type(v, "a sequence"), "authors");
  std::vector<std::string> texts;
  texts.reserve(array->size());
  for (const auto& element : *array) {
    auto text = text_reader("authors")(element);
    if (!text) return std::unexpected(std::move(text.error()));
    texts.push_back(std::move(*text));
  }
  return texts;
}

std::expected<AboutForm, std::string> read_about(const value& v) {
  const auto* object = v.if_object();
  if (object == nullptr) return fail(jr::invalid_type(v, "struct AboutMetadata"));
  AboutForm about;
  // Pairs each JSON key with the address of the field it fills in the local `about`, so one loop
  // reads all the plain text members. Keys are camelCase where the fields are not: "websiteLabel"
  // fills website_label. A new text member needs a row here.
  const std::pair<std::string_view, std::optional<std::string>*> texts[] = {
      {"name", &about.name},         {"version", &about.version}, {"shortVersion", &about.short_version},
      {"comments", &about.comments}, {"copyright", &about.copyright}, {"license", &about.license},
      {"website", &about.website},   {"websiteLabel", &about.website_label}, {"credits", &about.credits}};
  for (const auto& [key, out] : texts) {
    if (auto ok = optional_member(*object, key, *out, text_reader(key)); !ok) return std::unexpected(ok.error());
  }
  if (auto ok = optional_member(*object, "authors", about.authors, read_texts); !ok) {
    return std::unexpected(ok.error());
  }
  // The image reader does not know which member it is reading, so the name is put in front here.
  // read_predefined adds its own prefix, and a bad icon is then reported as "About: icon: ...".
  auto image = [](const value& icon) -> std::expected<JsImage, std::string> {
    auto read_image = js_image_from_json(icon);
    if (!read_image) return std::unexpected("icon: " + read_image.error());
    return std::move(*read_image);
  };
  if (auto ok = optional_member(*object, "icon", about.icon, image); !ok) return std::unexpected(ok.error());
  return about;
}

// Only "text" is required; the other members stay empty when absent or null, which leaves the
// choice of a default to the user of the record.
std::expected<ItemFields, std::string> read_item_fields(const boost::json::object& object) {
  ItemFields fields;
  auto channel = [](const value& v) -> std::expected<std::uint32_t, std::string> {
    return ipc::parse_channel_argument(v);
  };
  if (auto ok = optional_member(object, "handler", fields.handler, channel); !ok) return std::unexpected(ok.error());
  if (auto ok = optional_member(object, "id", fields.id, text_reader("id")); !ok) return std::unexpected(ok.error());
  auto text = required_text(object, "text");
  if (!text) return std::unexpected(std::move(text.error()));
  fields.text = std::move(*text);
  if (auto ok = optional_member(object, "enabled", fields.enabled, bool_reader("enabled")); !ok) {
    return std::unexpected(ok.error());
  }
  if (auto ok = optional_member(object, "accelerator", fields.accelerator, text_reader("accelerator")); !ok) {
    return std::unexpected(ok.error());
  }
  return fields;
}

// Declared ahead because elements and arrays read each other: a submenu element holds an array of
// further elements.
std::expected<PayloadKind, std::string> read_payload_kind_at(const value& v, std::size_t depth);

// Elements get the same depth as their array; only stepping into a submenu's "items" raises it.
// One unreadable element fails the whole array, so no partial list is returned.
std::expected<std::vector<PayloadKind>, std::string> read_items_at(const value& v, std::size_t depth) {
  const auto* array = v.if_array();
  if (array == nullptr) return fail(jr::invalid_type(v, "a sequence"));
  std::vector<PayloadKind> items;
  items.reserve(array->size());
  for (const auto& element : *array) {
    auto item = read_payload_kind_at(element, depth);
    if (!item) return std::unexpected(std::move(item.error()));
    items.push_back(std::move(*item));
  }
  return items;
}

// The required "item" member is what tells this form from the others when read_payload_kind_at
// tries them in turn.
std::expected<PredefinedMenuItemPayload, std::string> read_predefined_payload(const boost::json::object& object) {
  const auto* item = member(object, "item");
  if (item == nullptr) return missing("item");
  auto kind = read_predefined(*item);
  if (!kind) return std::unexpected(std::move(kind.error()));
  PredefinedMenuItemPayload payload{std::move(*kind), {}};
  if (auto ok = optional_member(object, "text", payload.text, text_reader("text")); !ok) {
    return std::unexpected(ok.error());
  }
  return payload;
}

// The presence of "checked" is tested first, so an object of another form is turned down before
// its shared fields are read.
std::expected<CheckMenuItemPayload, std::string> read_check_payload(const boost::json::object& object) {
  const auto* checked = member(object, "checked");
  if (checked == nullptr) return missing("checked");
  auto fields = read_item_fields(object);
  if (!fields) return std::unexpected(std::move(fields.error()));
  auto flag = bool_reader("checked")(*checked);
  if (!flag) return std::unexpected(std::move(flag.error()));
  return CheckMenuItemPayload{std::move(*fields), *flag};
}

// Follows the same pattern as the check payload: "icon" must be present, and it is converted only
// after the shared fields have read.
std::expected<IconMenuItemPayload, std::string> read_icon_payload(const boost::json::object& object) {
  const auto* icon = member(object, "icon");
  if (icon == nullptr) return missing("icon");
  auto fields = read_item_fields(object);
  if (!fields) return std::unexpected(std::move(fields.error()));
  auto form = read_icon(*icon);
  if (!form) return std::unexpected(std::move(form.error()));
  return IconMenuItemPayload{std::move(*fields), std::move(*form)};
}

std::expected<SubmenuPayload, std::string> read_submenu_payload(const boost::json::object& object,
                                                                std::size_t depth) {
  const auto* items = member(object, "items");
  if (items == nullptr) return missing("items");
  // This test comes before the recursion and so bounds it. Outermost elements have depth 0; a
  // submenu at depth 31 still reads its items at depth 32, where a further submenu is turned down
  // by this reader.
  if (depth >= kMaxPayloadDepth) return std::unexpected(std::string(kPayloadKindMismatch));
  SubmenuPayload payload;
  if (auto ok = optional_member(object, "id", payload.id, text_reader("id")); !ok) return std::unexpected(ok.error());
  auto text = required_text(object, "text");
  if (!text) return std::unexpected(std::move(text.error()));
  payload.text = std::move(*text);
  if (auto ok = optional_member(object, "enabled", payload.enabled, bool_reader("enabled")); !ok) {
    return std::unexpected(ok.error());
  }
  // Children are read after the simple members, so a bad id, text or enabled flag ends the attempt
  // before any recursion.
  auto children = read_items_at(*items, depth + 1);
  if (!children) return std::unexpected(std::move(children.error()));
  payload.items = std::move(*children);
  if (auto ok = optional_member(object, "icon", payload.icon, read_icon); !ok) return std::unexpected(ok.error());
  return payload;
}

// Tries the forms in a fixed order and drops the error of each failed attempt; the caller sees
// only the fixed mismatch text. For example, {"text": "A", "checked": true} fails as predefined
// for want of "item", then reads as a check item.
std::expected<PayloadKind, std::string> read_payload_kind_at(const value& v, std::size_t depth) {
  const std::unexpected<std::string> mismatch{std::string(kPayloadKindMismatch)};
  // An array can only be a reference to an existing object, since the other forms are all objects;
  // a bad reference therefore ends here.
  if (v.is_array()) {
    auto ref = read_item_ref(v);
    if (!ref) return mismatch;
    return PayloadKind{*ref};
  }
  const auto* object = v.if_object();
  if (object == nullptr) return mismatch;
  if (auto predefined = read_predefined_payload(*object)) return PayloadKind{std::move(*predefined)};
  if (auto check = read_check_payload(*object)) return PayloadKind{std::move(*check)};
  if (auto icon = read_icon_payload(*object)) return PayloadKind{std::move(*icon)};
  if (auto submenu = read_submenu_payload(*object, depth)) return PayloadKind{std::move(*submenu)};
  // Plain fields must be tried last. They need only "text" and ignore other members, so placed
  // earlier they would accept a check item and lose its state.
  if (auto fields = read_item_fields(*object)) return PayloadKind{MenuItemPayload{std::move(*fields)}};
  return mismatch;
}

}  // namespace

// The index is not checked, so `kind` must be one of the declared enumerators.
std::string_view page_kind_name(PageKind kind) { return kPageKindNames[static_cast<std::size_t>(kind)]; }

std::expected<PageKind, std::string> read_page_kind(const value& v) {
  auto kind = jr::read_name<PageKind>(v, kPageKindNames);
  if (!kind) return fail(std::move(kind.error()));
  return *kind;
}

std::expected<IconForm, std::string> read_icon(const value& v) {
  // A standard icon name wins over the image forms. A string that is no such name is not yet an
  // error, as it may still read as an image.
  if (const auto* name = v.if_string()) {
    if (auto icon = native_icon_from_name(*name)) return IconForm{*icon};
  }
  auto image = js_image_from_json(v);
  if (!image) return std::unexpected(std::string(kIconMismatch));
  return IconForm{std::move(*image)};
}

std::expected<PredefinedForm, std::string> read_predefined(const value& v) {
  if (const auto* name = v.if_string()) {
    const auto kind = predefined_kind_from_name(*name);
    if (!kind) {
      return fail(config::make_error(config::ConfigErrorKind::UnknownVariant, std::string(*name),
                                     "a predefined menu item kind"));
    }
    // About is refused as a bare name; it is accepted only in its object form, where null stands
    // for no metadata.
    if (*kind == PredefinedKind::About) {
      return fail(jr::invalid_type(v, "an object {\"About\": null or the About metadata}"));
    }
    return PredefinedForm{*kind, {}};
  }
  const auto* object = v.if_object();
  // Exactly one member is allowed, so {"About": null, "x": 1} is refused although extra members
  // are ignored in other objects. The test for "About" also ensures that at() below finds its key.
  if (object == nullptr || object->size() != 1 || !object->contains("About")) {
    return fail(jr::invalid_type(v, "a predefined menu item kind"));
  }
  const auto& metadata = object->at("About");
  // Null leaves `about` empty, while {} gives a form that is present with every member empty.
  if (metadata.is_null()) return PredefinedForm{PredefinedKind::About, {}};
  auto about = read_about(metadata);
  if (!about) return std::unexpected("About: " + about.error());
  return PredefinedForm{PredefinedKind::About, std::move(*about)};
}

// Checks the shape only: exactly two elements, an unsigned 32-bit number and a kind name. Whether
// the number refers to a live object of that kind is not decided here.
std::expected<ItemRef, std::string> read_item_ref(const value& v) {
  const auto* array = v.if_array();
  if (array == nullptr || array->size() != 2) {
    return fail(jr::invalid_type(v, "an array [rid, kind]"));
  }
  auto rid = jr::read_u32((*array)[0]);
  if (!rid) return fail(std::move(rid.error()));
  auto kind = read_page_kind((*array)[1]);
  if (!kind) return std::unexpected(std::move(kind.error()));
  return ItemRef{*rid, *kind};
}

std::expected<PayloadKind, std::string> read_payload_kind(const value& v) { return read_payload_kind_at(v, 0); }

std::expected<std::vector<PayloadKind>, std::string> read_payload_items(const value& v) {
  return read_items_at(v, 0);
}

std::expected<NewOptions, std::string> read_new_options(const value& v) {
  NewOptions options;
  // Null means no options at all and succeeds with every member empty; any other value that is not
  // an object is an error.
  if (v.is_null()) return options;
  const auto* object = v.if_object();
  if (object == nullptr) return fail(jr::invalid_type(v, "struct NewOptions"));
  Result ok;
  if (ok = optional_member(*object, "id", options.id, text_reader("id")); !ok) return std::unexpected(ok.error());
  if (ok = optional_member(*object, "text", options.text, text_reader("text")); !ok) {
    return std::unexpected(ok.error());
  }
  if (ok = optional_member(*object, "enabled", options.enabled, bool_reader("enabled")); !ok) {
    return std::unexpected(ok.error());
  }
  if (ok = optional_member(*object, "checked", options.checked, bool_reader("checked")); !ok) {
    return std::unexpected(ok.error());
  }
  if (ok = optional_member(*object, "accelerator", options.accelerator, text_reader("accelerator")); !ok) {
    return std::unexpected(ok.error());
  }
  if (ok = optional_member(*object, "item", options.item, read_predefined); !ok) return std::unexpected(ok.error());
  if (ok = optional_member(*object, "icon", options.icon, read_icon); !ok) return std::unexpected(ok.error());
  // Wraps the reader to supply the starting depth, because optional_member passes only the value.
  // An empty array gives a present but empty list, unlike an absent member.
  auto items = [](const value& list) { return read_items_at(list, 0); };
  if (ok = optional_member(*object, "items", options.items, items); !ok) return std::unexpected(ok.error());
  return options;
}

}  // namespace veyra::menu
