/*
 * Reads a page's image argument from JSON by its shape alone and turns it into a shared image.
 * Reading tries a string, a byte array, a number and an object in turn; a misfit in one form falls
 * through to the next, down to the common mismatch error. Conversion then takes an existing image
 * from the resource table or moves raw pixels into a new one.
 */
#include "veyra/app/js_image.hpp"

#include <boost/json/value.hpp>

#include <limits>
#include <optional>

namespace veyra {
namespace {

// Boost.JSON keeps integers as signed or unsigned, and its parser picks signed whenever the value
// fits, so both kinds must be tried. Negative numbers and doubles give nothing, 3.0 included.
std::optional<std::uint64_t> as_unsigned(const boost::json::value& value) {
  if (const auto* u = value.if_uint64()) return *u;
  if (const auto* i = value.if_int64(); i != nullptr && *i >= 0) return static_cast<std::uint64_t>(*i);
  return std::nullopt;
}

std::optional<std::uint32_t> as_u32(const boost::json::value& value) {
  auto number = as_unsigned(value);
  // 4294967295 passes; 4294967296 is refused here, where the cast alone would turn it into 0.
  if (!number || *number > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  return static_cast<std::uint32_t>(*number);
}

std::optional<std::vector<std::uint8_t>> as_bytes(const boost::json::value& value) {
  const auto* array = value.if_array();
  if (array == nullptr) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(array->size());
  for (const auto& element : *array) {
    auto number = as_unsigned(element);
    // One bad element refuses the whole array: [0, 255] reads as two bytes, [0, 256] as nothing.
    // An empty array is a valid, empty result.
    if (!number || *number > 255) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(*number));
  }
  return bytes;
}

}  // namespace

std::expected<JsImage, std::string> js_image_from_json(const boost::json::value& value) {
  if (const auto* text = value.if_string()) return js_image::Path{std::string(*text)};
  if (auto bytes = as_bytes(value)) return js_image::Bytes{std::move(*bytes)};
  if (auto id = as_u32(value)) return js_image::Resource{*id};
  if (const auto* object = value.if_object()) {
    const auto* rgba = object->if_contains("rgba");
    const auto* width = object->if_contains("width");
    const auto* height = object->if_contains("height");
    if (rgba != nullptr && width != nullptr && height != nullptr) {
      auto bytes = as_bytes(*rgba);
      auto w = as_u32(*width);
      auto h = as_u32(*height);
      if (bytes && w && h) return js_image::Rgba{std::move(*bytes), *w, *h};
    }
  }
  return std::unexpected(std::string(kJsImageMismatch));
}

std::expected<std::shared_ptr<Image>, Error> into_img(JsImage image, const ResourceTable& table) {
  if (auto* resource = std::get_if<js_image::Resource>(&image)) return table.get<Image>(resource->id);
  if (auto* rgba = std::get_if<js_image::Rgba>(&image)) {
    return std::make_shared<Image>(std::move(rgba->rgba), rgba->width, rgba->height);
  }
  // Path and Bytes are the only forms left at this point.
  const bool path = std::holds_alternative<js_image::Path>(image);
  return std::unexpected(
      Error::other(std::string("expected RGBA image data, found ") + (path ? "a file path" : "raw bytes")));
}

}  // namespace veyra
