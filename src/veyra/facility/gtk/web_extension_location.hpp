#pragma once
// Where the web process extension lives, found from the executable's own path:
// `<exe dir>/../lib/veyra/web-extensions` in an install, or
// `<build dir>/lib/veyra/web-extensions` in a build tree, where the build
// directory is the nearest ancestor of the executable that holds
// CMakeCache.txt. Nothing else is searched: WebKit loads every module in the
// directory into the web process.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace veyra::facility::gtk {

// The directory that holds `module_file`, or none. `is_file` answers whether
// a path names an existing file (the tests give a fake tree).
std::optional<std::filesystem::path> find_web_extensions_directory(
    const std::filesystem::path& executable, std::string_view module_file,
    const std::function<bool(const std::filesystem::path&)>& is_file);

// Why the module at `module` cannot be loaded (not a loadable library, or it
// lacks WebKit's entry point), or nothing when it can. Loads it and lets it go.
std::optional<std::string> web_extension_fault(const std::filesystem::path& module);

// main thread. The directory for this process's executable, looked up once,
// or none when the module is missing or cannot be loaded: WebKit is then not
// pointed at it, pages still load, and they cannot post script messages. That
// is said once, on standard error and in the log.
const std::optional<std::filesystem::path>& web_extensions_directory();

}  // namespace veyra::facility::gtk
