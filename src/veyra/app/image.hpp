#pragma once
// An RGBA image: pixel bytes either borrowed from constant data or owned.

#include <cstdint>
#include <span>
#include <variant>
#include <vector>

namespace veyra {

class Image {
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

 private:
  std::variant<std::span<const std::uint8_t>, std::vector<std::uint8_t>> rgba_;
  std::uint32_t width_;
  std::uint32_t height_;
};

}  // namespace veyra
