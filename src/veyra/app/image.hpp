#pragma once
// An RGBA image (4 bytes a pixel, row-major): pixel bytes either borrowed from
// constant data or owned. Nothing ties the byte length to width × height:
// whoever reads the pixels checks that first.

#include "veyra/app/resource_table.hpp"

#include <cstdint>
#include <span>
#include <variant>
#include <vector>

namespace veyra {

class Image : public Resource {
 public:
  // Borrows `rgba`, which must outlive every copy (constant data does).
  Image(std::span<const std::uint8_t> rgba, std::uint32_t width, std::uint32_t height)
      : rgba_(rgba), width_(width), height_(height) {}
  Image(std::vector<std::uint8_t> rgba, std::uint32_t width, std::uint32_t height)
      : rgba_(std::move(rgba)), width_(width), height_(height) {}

  std::span<const std::uint8_t> rgba() const {
    if (const auto* borrowed = std::get_if<std::span<const std::uint8_t>>(&rgba_)) return *borrowed;
    return std::get<std::vector<std::uint8_t>>(rgba_);
  }
  std::uint32_t width() const { return width_; }
  std::uint32_t height() const { return height_; }
  bool owned() const { return std::holds_alternative<std::vector<std::uint8_t>>(rgba_); }

  // A copy that owns its pixels.
  Image to_owned() const {
    const auto bytes = rgba();
    return Image(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), width_, height_);
  }

  std::string name() const override { return "veyra::Image"; }

 private:
  std::variant<std::span<const std::uint8_t>, std::vector<std::uint8_t>> rgba_;
  std::uint32_t width_;
  std::uint32_t height_;
};

}  // namespace veyra
