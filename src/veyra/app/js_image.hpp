#pragma once
// The image argument a page passes: a path, encoded bytes, the id of an image
// resource, or raw RGBA pixels. This build carries no image decoders.

#include "veyra/app/app_error.hpp"
#include "veyra/app/image.hpp"
#include "veyra/app/resource_table.hpp"

#include <boost/json/fwd.hpp>

#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace veyra {

namespace js_image {
struct Path {
  std::string path;
};
struct Bytes {
  std::vector<std::uint8_t> bytes;
};
struct Resource {
  ResourceId id;
};
struct Rgba {
  std::vector<std::uint8_t> rgba;
  std::uint32_t width;
  std::uint32_t height;
};
}  // namespace js_image

using JsImage = std::variant<js_image::Path, js_image::Bytes, js_image::Resource, js_image::Rgba>;

inline constexpr std::string_view kJsImageMismatch = "data did not match any variant of untagged enum JsImage";

// Tries the forms in that order; the first that fits wins. The error is the
// reader's message.
std::expected<JsImage, std::string> js_image_from_json(const boost::json::value& value);

// An image resource of `table`, or a new image from raw pixels. Paths and
// encoded bytes fail: "expected RGBA image data, found a file path" / "raw bytes".
std::expected<std::shared_ptr<Image>, Error> into_img(JsImage image, const ResourceTable& table);

}  // namespace veyra
