// Test entry for the end-to-end tests: the X display (and, for the window
// manager group, openbox) is there before any test runs.

#include "x_display.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace {

#ifndef VEYRA_E2E_WINDOW_MANAGER
#define VEYRA_E2E_WINDOW_MANAGER 0
#endif

class DisplayEnvironment final : public ::testing::Environment {
 public:
  void SetUp() override { display_ = std::make_unique<veyra::e2e::XDisplay>(VEYRA_E2E_WINDOW_MANAGER != 0); }
  void TearDown() override { display_.reset(); }

 private:
  std::unique_ptr<veyra::e2e::XDisplay> display_;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);
  return RUN_ALL_TESTS();
}
