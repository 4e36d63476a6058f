#pragma once
// The application's one library entry: assembles the builder, builds the
// compiled-in context on a thread of its own, then builds and runs the app.

#include "veyra/app/context.hpp"
#include "veyra/facility/facility.hpp"

#include <memory>

namespace veyra {

// The name and stack size of the thread that builds the context.
inline constexpr const char* kContextThreadName = "generated veyra context creation";
inline constexpr std::size_t kContextThreadStackSize = 8 * 1024 * 1024;

// main thread. Does not return: the process ends from inside the event loop, or
// with status 101 and a message on standard error when start-up fails.
[[noreturn]] void run(std::unique_ptr<EmbeddedAssets> assets, ContextRoutine make_context,
                      facility::Facility& facility);

class Builder;

// main thread. run() with a builder of the caller's: the context on its
// thread, then build and run. Used by run() and by tests.
[[noreturn]] void run_with(Builder builder, std::unique_ptr<EmbeddedAssets> assets, ContextRoutine make_context,
                           facility::Facility& facility);

// Builds the context on the context thread and answers it; stops the program
// (status 101) when the thread cannot be created or the routine panics.
Context build_context_on_its_thread(std::unique_ptr<EmbeddedAssets> assets, ContextRoutine make_context);

}  // namespace veyra
