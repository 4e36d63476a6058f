/*
 * Gives unit tests a fixture that builds an application from the product's context with its
 * configured windows swapped out, by default for none. A test calls build() first; handle(),
 * manager() and plugin_names() all read the application it stores.
 */
#pragma once
// An application built through the real builder on the in-memory facility.

#include "tovenmark/context.hpp"
#include "veyra/app/app_manager.hpp"
#include "veyra/facility/memory/memory_facility.hpp"
#include "veyra/startup/builder.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace veyra::testing {

// The product's context with its windows replaced.
inline Context test_context(std::vector<config::WindowConfig> windows = {}) {
  auto context = tovenmark::make_context(tovenmark::assets());
  context.config.app.windows = std::move(windows);
  return context;
}

class AppTest : public ::testing::Test {
 protected:
  // Declared before the application so that it is destroyed after it, as members go in reverse
  // order.
  facility::memory::MemoryFacility facility;
  std::optional<App> app;

  void build(Builder builder, Context context = test_context()) {
    auto built = std::move(builder).build(std::move(context), facility);
    ASSERT_TRUE(built.has_value()) << built.error().text();
    app.emplace(std::move(*built));
  }
  void build() { build(Builder("macos")); }

  const AppHandle& handle() const { return app->handle(); }
  AppManager& manager() const { return app->manager(); }

  std::vector<std::string> plugin_names() { return manager().plugins().names(); }
};

}  // namespace veyra::testing
