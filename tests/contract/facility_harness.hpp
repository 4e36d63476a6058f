#pragma once
// What the window contract suite needs from a facility under test: the
// facility itself, and a way to let its toolkit carry out what was asked.

#include "veyra/facility/facility.hpp"

#include <functional>
#include <memory>
#include <ostream>
#include <string>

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
};

struct HarnessFactory {
  std::string name;
  std::function<std::unique_ptr<FacilityHarness>()> make;
};

// Test names show the facility's name, not the factory's bytes.
inline void PrintTo(const HarnessFactory& factory, std::ostream* os) { *os << factory.name; }

}  // namespace veyra::contract
