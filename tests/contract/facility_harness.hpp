#pragma once
// What the window contract suite needs from a facility under test: the
// facility itself, and a way to let its toolkit carry out what was asked.

#include "veyra/facility/facility.hpp"

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace veyra::contract {

class FacilityHarness {
 public:
  virtual ~FacilityHarness() = default;
  virtual facility::Facility& facility() = 0;
  // main thread. Lets the toolkit work until `done` holds (or a generous time
  // has passed); answers done(). A toolkit that works synchronously only asks.
  virtual bool wait_until(const std::function<bool()>& done) = 0;
  // main thread. Lets the toolkit finish what it was asked so far, so that a
  // request that was refused would have shown by now.
  virtual void settle() = 0;
  // main thread. The desktop switches its light or dark style, as its
  // settings do (the settings portal on Linux, the system appearance on macOS).
  virtual void set_desktop_theme(config::Theme theme) = 0;
  // main thread. The shown texts of the items and submenus of the window's
  // menu (depth first, in order) that draw an icon beside their text.
  virtual std::vector<std::string> items_with_icons(facility::Window& window) = 0;
};

struct HarnessFactory {
  std::string name;
  std::function<std::unique_ptr<FacilityHarness>()> make;
};

// Test names show the facility's name, not the factory's bytes.
inline void PrintTo(const HarnessFactory& factory, std::ostream* os) { *os << factory.name; }

}  // namespace veyra::contract
