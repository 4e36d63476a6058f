// The window contract on the in-memory facility.

#include "window_contract.hpp"

#include "veyra/core/thread_check.hpp"
#include "veyra/facility/memory/memory_facility.hpp"

namespace veyra::contract {
namespace {

class MemoryHarness final : public FacilityHarness {
 public:
  MemoryHarness() { threads::set_main_thread(); }
  facility::Facility& facility() override { return facility_; }
  // Window operations take effect at once.
  bool wait_until(const std::function<bool()>& done) override { return done(); }
  void settle() override {}

 private:
  facility::memory::MemoryFacility facility_;
};

INSTANTIATE_TEST_SUITE_P(Facility, WindowContract,
                         ::testing::Values(HarnessFactory{"memory", [] { return std::make_unique<MemoryHarness>(); }}),
                         harness_name);

}  // namespace
}  // namespace veyra::contract
