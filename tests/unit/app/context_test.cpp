/*
 * Checks how the context is built and what it holds. The first test hands a recording routine to
 * build_context_on_its_thread; the routine leaves its call count, thread id and thread name in
 * globals, which the test reads after the call has returned. The second calls make_context
 * directly and compares its fields with the product's values.
 */
#include "tovenmark/context.hpp"
#include "tovenmark/context_values.hpp"
#include "veyra/startup/run.hpp"

#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

std::atomic<int> routine_calls{0};
std::thread::id routine_thread;
std::string routine_thread_name;

veyra::Context recording_routine(std::unique_ptr<veyra::EmbeddedAssets> assets) {
  ++routine_calls;
  routine_thread = std::this_thread::get_id();
  // Linux thread names take at most 15 bytes and a closing zero, and "generated veyra" is exactly
  // 15 long.
  char name[16] = {};
  pthread_getname_np(pthread_self(), name, sizeof name);
  routine_thread_name = name;
  pthread_attr_t attributes;
  // This reads the attributes of the running thread, so the size is the one it really has. It also
  // initializes the object, which must be destroyed afterwards.
  pthread_getattr_np(pthread_self(), &attributes);
  std::size_t stack = 0;
  pthread_attr_getstacksize(&attributes, &stack);
  pthread_attr_destroy(&attributes);
  // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function returning a
  // Context cannot do.
  EXPECT_GE(stack, veyra::kContextThreadStackSize);
  return tovenmark::make_context(std::move(assets));
}

TEST(Context, IsBuiltOnceOnItsOwnThreadWithAnEightMebibyteStack) {
  auto context = veyra::build_context_on_its_thread(tovenmark::assets(), recording_routine);
  EXPECT_EQ(routine_calls.load(), 1);
  EXPECT_NE(routine_thread, std::this_thread::get_id());
  EXPECT_EQ(routine_thread_name, "generated veyra");  // the kernel keeps 15 bytes of the name
  EXPECT_NE(context.assets, nullptr);
}

TEST(Context, HoldsTheProductsCompiledInValues) {
  const auto context = tovenmark::make_context(tovenmark::assets());
  const auto& config = context.config;
  EXPECT_EQ(config.product_name, "Tovenmark Dev");
  EXPECT_EQ(config.version, "1.0.0");
  EXPECT_EQ(config.identifier, "com.varnholt.quillet.desktop.dev");
  ASSERT_EQ(config.app.windows.size(), 1u);
  const auto& main = config.app.windows[0];
  EXPECT_EQ(main.label, "main");
  EXPECT_EQ(main.title, "Tovenmark Dev");
  EXPECT_EQ(main.width, 1280);
  EXPECT_EQ(main.height, 820);
  EXPECT_EQ(main.min_width, 720);
  EXPECT_EQ(main.min_height, 480);
  EXPECT_EQ(main.url.kind, veyra::config::WebviewUrl::Kind::External);
  EXPECT_EQ(main.url.text, tovenmark::values::kAppUrl);
  EXPECT_TRUE(main.create);
  EXPECT_EQ(config.bundle.icon.size(), 5u);

  EXPECT_EQ(context.package_info.name, "Tovenmark Dev");
  EXPECT_EQ(context.package_info.version.to_text(), "1.0.0");
  EXPECT_EQ(context.package_info.authors, "you");
  EXPECT_EQ(context.package_info.description, "A Veyra App");
  EXPECT_EQ(context.package_info.internal_name, "app");
  ASSERT_TRUE(context.default_window_icon.has_value());
  EXPECT_EQ(context.default_window_icon->width(), 32u);
  EXPECT_EQ(context.default_window_icon->height(), 32u);
  // 32 by 32 pixels at four bytes each make 4096.
  EXPECT_EQ(context.default_window_icon->rgba().size(), 4096u);
  EXPECT_FALSE(context.app_icon.has_value());
  EXPECT_FALSE(context.plugin_global_api_scripts.has_value());

  const auto index = context.assets->get("/index.html");
  ASSERT_TRUE(index.has_value());
  const std::string page(index->begin(), index->end());
  EXPECT_NE(page.find("<title>Tovenmark</title>"), std::string::npos);
  EXPECT_NE(page.find("Tovenmark Dev을 불러오는 중…"), std::string::npos);
}

}  // namespace
