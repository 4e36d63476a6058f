#pragma once
// The window contract suite, parameterized over facility harnesses.

#include "facility_harness.hpp"

#include "veyra/runtime/pending_window.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace veyra::contract {

class WindowContract : public ::testing::TestWithParam<HarnessFactory> {
 protected:
  void SetUp() override;
  void TearDown() override;

  // main thread. A window created as the runtime creates one; it lives until the test ends.
  facility::Window& open(runtime::WindowBuilderWrapper builder);
  bool wait_until(const std::function<bool()>& done) { return harness_->wait_until(done); }
  // A builder for a window of that logical size that takes no focus.
  static runtime::WindowBuilderWrapper sized(double width, double height);

  std::unique_ptr<FacilityHarness> harness_;
  std::vector<std::shared_ptr<facility::Window>> windows_;
};

inline std::string harness_name(const ::testing::TestParamInfo<HarnessFactory>& info) { return info.param.name; }

}  // namespace veyra::contract
