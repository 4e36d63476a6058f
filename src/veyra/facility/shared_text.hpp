#pragma once
// Text handed on without copying: a view of characters kept alive by whoever
// holds them (the engine's message buffer, or a string of its own). Copies of
// a SharedText share the one buffer; the last one releases it, on any thread.

#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace veyra::facility {

class SharedText {
 public:
  SharedText() = default;
  // Takes the string over.
  SharedText(std::string text)  // NOLINT(google-explicit-constructor): a string is text to hand on
      : owner_(std::make_shared<const std::string>(std::move(text))),
        view_(*static_cast<const std::string*>(owner_.get())) {}
  // `view` must stay valid while `owner` lives.
  SharedText(std::shared_ptr<const void> owner, std::string_view view) : owner_(std::move(owner)), view_(view) {}

  std::string_view view() const noexcept { return view_; }
  operator std::string_view() const noexcept { return view_; }  // NOLINT(google-explicit-constructor)

 private:
  std::shared_ptr<const void> owner_;
  std::string_view view_;
};

}  // namespace veyra::facility
