// The window contract on the in-memory facility.

#include "window_contract.hpp"

#include "veyra/core/thread_check.hpp"
#include "veyra/facility/memory/memory_facility.hpp"

namespace veyra::contract {
namespace {

// Answers the contract suite from the memory facility's own records, with no toolkit loop to turn.
// A request has taken effect when its call returns, so waiting asks the condition once and
// settling does nothing. Each harness owns its facility, and constructing one also marks the
// current thread as the main thread.
class MemoryHarness final : public FacilityHarness {
 public:
  MemoryHarness() { threads::set_main_thread(); }
  facility::Facility& facility() override { return facility_; }
  // Window operations take effect at once.
  bool wait_until(const std::function<bool()>& done) override { return done(); }
  void settle() override {}
  void set_desktop_theme(config::Theme theme) override { facility_.change_system_theme(theme); }
  // AppKit draws an item's image or named image.
  std::vector<std::string> items_with_icons(facility::Window& window) override {
    std::vector<std::string> out;
    const auto* state = facility_.window(window.id());
    // An unknown window and a window without a menu both give an empty list.
    if (state != nullptr && state->menu) collect(state->menu->children, out);
    return out;
  }

 private:
  static void collect(const std::vector<facility::MenuNode>& nodes, std::vector<std::string>& out) {
    for (const auto& node : nodes) {
      // A node is added before its children, which gives the depth-first order the suite compares
      // against.
      if (node.icon || node.named_icon) out.push_back(node.text);
      collect(node.children, out);
    }
  }

 public:

 private:
  facility::memory::MemoryFacility facility_;
};

INSTANTIATE_TEST_SUITE_P(Facility, WindowContract,
                         ::testing::Values(HarnessFactory{"memory", [] { return std::make_unique<MemoryHarness>(); }}),
                         harness_name);

}  // namespace
}  // namespace veyra::contract
