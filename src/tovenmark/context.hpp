#pragma once
// Tovenmark Dev's compiled-in context.

#include "veyra/app/context.hpp"

#include <memory>

namespace tovenmark {

// The product's asset table (one placeholder page).
std::unique_ptr<veyra::EmbeddedAssets> assets();

// The context construction routine: configuration, package information, default
// window icon and access tables, from the program's constants. Throws
// veyra::ContextPanic when a compiled-in value does not parse.
veyra::Context make_context(std::unique_ptr<veyra::EmbeddedAssets> assets);

// The configuration alone (also used by tests).
veyra::config::Config config();

}  // namespace tovenmark
