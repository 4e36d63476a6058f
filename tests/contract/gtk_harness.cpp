// The window contract on the real GTK shell: one Xvfb with a window manager
// (openbox) and one facility for the whole binary.

#include "window_contract.hpp"

#include "../e2e/x_display.hpp"
#include "veyra/core/thread_check.hpp"
#include "veyra/facility/gtk/gtk_facility.hpp"

#include <cstdlib>
#include <filesystem>
#include <memory>

#include <gtk/gtk.h>

namespace veyra::contract {
namespace {

// The display, its window manager and the facility, for every test of the binary.
class GtkEnvironment final : public ::testing::Environment {
 public:
  void SetUp() override {
    display_ = std::make_unique<e2e::XDisplay>(true);
    char pattern[] = "/tmp/veyra-contract-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    home_ = pattern;
    // Stores of this run only, never ~/.local/share.
    setenv("XDG_DATA_HOME", (home_ / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home_ / "cache").c_str(), 1);
    threads::set_main_thread();
    auto created = facility::gtk::GtkFacility::create("dev.veyra.contract");
    ASSERT_TRUE(created.has_value()) << created.error();
    facility = std::move(*created);
  }
  void TearDown() override {
    facility.reset();
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
    display_.reset();
  }

  static inline std::unique_ptr<facility::gtk::GtkFacility> facility;

 private:
  std::unique_ptr<e2e::XDisplay> display_;
  std::filesystem::path home_;
};

// Runs GDK's requests through the X server and hands every event that came
// back to GTK.
void drain() {
  gdk_display_sync(gdk_display_get_default());
  while (g_main_context_iteration(nullptr, FALSE) != FALSE) {
  }
}

class GtkHarness final : public FacilityHarness {
 public:
  facility::Facility& facility() override { return *GtkEnvironment::facility; }

  // Turns the loop on every event, and at least every 10 ms, for up to 5 s:
  // the window manager answers some requests with property changes only.
  bool wait_until(const std::function<bool()>& done) override {
    drain();
    if (done()) return true;
    const gint64 deadline = g_get_monotonic_time() + 5 * G_USEC_PER_SEC;
    const guint tick = g_timeout_add(10, +[](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
    bool met = false;
    while (!(met = done()) && g_get_monotonic_time() < deadline) {
      g_main_context_iteration(nullptr, TRUE);
      drain();
    }
    g_source_remove(tick);
    return met;
  }

  void settle() override {
    drain();
    drain();
  }
};

INSTANTIATE_TEST_SUITE_P(Facility, WindowContract,
                         ::testing::Values(HarnessFactory{"gtk", [] { return std::make_unique<GtkHarness>(); }}),
                         harness_name);

}  // namespace
}  // namespace veyra::contract

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new veyra::contract::GtkEnvironment);
  return RUN_ALL_TESTS();
}
