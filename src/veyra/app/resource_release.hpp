#pragma once
// Releasing a resource a page holds.

#include "veyra/app/app_error.hpp"
#include "veyra/app/resource_table.hpp"

#include <expected>

namespace veyra {

class Webview;

// any thread. Closes the id in the web view's table, else in its window's,
// else in the application's; the three locks are taken one after another.
// When all three fail, the last error is answered.
std::expected<void, Error> close_resource(const Webview& webview, ResourceId id);

}  // namespace veyra
