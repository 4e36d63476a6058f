#include "veyra/startup/run.hpp"

#include "veyra/core/fatal.hpp"
#include "veyra/startup/builder.hpp"

#include <fmt/format.h>
#include <pthread.h>

#include <cstring>
#include <optional>
#include <string>

namespace veyra {
namespace {

struct ContextJob {
  std::unique_ptr<EmbeddedAssets> assets;
  ContextRoutine make_context;
  std::optional<Context> result;
};

void* build_context(void* arg) {
  // Thread names are limited to 15 bytes on Linux: the kernel keeps the start.
  const std::string short_name = std::string(kContextThreadName).substr(0, 15);
  pthread_setname_np(pthread_self(), short_name.c_str());
  auto& job = *static_cast<ContextJob*>(arg);
  try {
    job.result.emplace(job.make_context(std::move(job.assets)));
  } catch (...) {
    // A compiled-in value did not hold: the main thread reports it.
  }
  return nullptr;
}

}  // namespace

Context build_context_on_its_thread(std::unique_ptr<EmbeddedAssets> assets, ContextRoutine make_context) {
  ContextJob job{std::move(assets), make_context, std::nullopt};

  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kContextThreadStackSize);
  pthread_t thread;
  const int created = pthread_create(&thread, &attributes, build_context, &job);
  pthread_attr_destroy(&attributes);
  if (created != 0) {
    fatal::stop(fmt::format("unable to create thread with 8MiB stack: {}", std::strerror(created)));
  }
  pthread_join(thread, nullptr);

  if (!job.result) fatal::stop("the generated Veyra `Context` panicked during creation");
  return std::move(*job.result);
}

void run(std::unique_ptr<EmbeddedAssets> assets, ContextRoutine make_context, facility::Facility& facility) {
  // The builder with its defaults, and the application's own set-up hook.
  Builder builder(facility.os_name());
  builder.setup([](App&) -> std::expected<void, Error> { return {}; });
  run_with(std::move(builder), std::move(assets), make_context, facility);
}

void run_with(Builder builder, std::unique_ptr<EmbeddedAssets> assets, ContextRoutine make_context,
              facility::Facility& facility) {
  // The context, built on its own thread.
  auto context = build_context_on_its_thread(std::move(assets), make_context);

  // Build and run, with a run-event callback that does nothing.
  auto app = std::move(builder).build(std::move(context), facility);
  if (!app) fatal::stop(fmt::format("error while running veyra application: {}", app.error().text()));
  app->run([](const AppHandle&, RunEvent&) {});
}

}  // namespace veyra
