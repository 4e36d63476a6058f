#pragma once
// The registry of event listeners shared by host and pages. The event bus
// fills it; the application owns one from the start.

namespace veyra {

class Listeners {
 public:
  Listeners() = default;
};

}  // namespace veyra
