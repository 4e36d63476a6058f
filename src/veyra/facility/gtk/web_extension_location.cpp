/*
 * Finds the directory of the web process extension from the running executable's path and checks
 * that the module there can be loaded. web_extensions_directory ties the steps together: it
 * resolves the executable, lets find_web_extensions_directory look in the install and build
 * layouts, then passes the module to web_extension_fault. A failure at any step ends as an empty
 * result and one message, both fixed for the life of the process.
 */
#include "veyra/facility/gtk/web_extension_location.hpp"

#include "veyra/core/log.hpp"

#include <fmt/format.h>
#include <gmodule.h>

#include <elf.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

#ifndef VEYRA_WEB_EXTENSION_FILE
#error "VEYRA_WEB_EXTENSION_FILE names the web process extension's file"
#endif

namespace veyra::facility::gtk {
namespace {

constexpr std::string_view kTarget = "veyra::facility::gtk";

std::filesystem::path extensions_under(const std::filesystem::path& prefix) {
  return prefix / "lib" / "veyra" / "web-extensions";
}

}  // namespace

std::optional<std::filesystem::path> find_web_extensions_directory(
    const std::filesystem::path& executable, std::string_view module_file,
    const std::function<bool(const std::filesystem::path&)>& is_file) {
  // For /opt/app/bin/tool this is /opt/app/bin, and the install candidate becomes
  // /opt/app/lib/veyra/web-extensions. A bare file name has no parent path, so there is nothing to
  // search from.
  const auto exe_dir = executable.parent_path();
  if (exe_dir.empty()) return std::nullopt;
  const auto installed = extensions_under(exe_dir.parent_path()).lexically_normal();
  if (is_file(installed / module_file)) return installed;
  for (auto dir = exe_dir; !dir.empty(); dir = dir.parent_path()) {
    if (is_file(dir / "CMakeCache.txt")) {
      const auto built = extensions_under(dir);
      if (is_file(built / module_file)) return built;
      return std::nullopt;  // the nearest build tree only
    }
    // The parent of the root is the root itself, so without this break an absolute path would loop
    // forever. A relative path ends through the empty-path condition instead.
    if (dir == dir.root_path()) break;
  }
  return std::nullopt;
}

namespace {

// Whether every loadable segment the ELF header of `module` lists lies inside
// the file: the loader maps them, and a page past the end of a truncated file
// would stop this process with SIGBUS instead of failing the load.
std::optional<std::string> truncation_fault(const std::filesystem::path& module) {
  std::ifstream in(module, std::ios::binary);
  std::error_code error;
  const auto size = std::filesystem::file_size(module, error);
  Elf64_Ehdr header{};
  if (!in || error) return std::string("it cannot be read as a library");
  // The entry size must match too, because the loop below steps through the program headers by
  // sizeof(Elf64_Phdr).
  if (!in.read(reinterpret_cast<char*>(&header), sizeof header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
      header.e_phentsize != sizeof(Elf64_Phdr)) {
    return std::string("it is not a 64-bit ELF library");
  }
  for (std::size_t i = 0; i < header.e_phnum; ++i) {
    Elf64_Phdr segment{};
    in.seekg(static_cast<std::streamoff>(header.e_phoff + i * sizeof segment));
    if (!in.read(reinterpret_cast<char*>(&segment), sizeof segment)) return std::string("it is cut short");
    // Counts the bytes stored in the file, not the size in memory, which may be larger by a
    // zero-filled tail. A segment at offset 0x2000 with 0x500 stored bytes needs a file of at
    // least 0x2500 bytes.
    if (segment.p_type == PT_LOAD && segment.p_offset + segment.p_filesz > size) {
      return std::string("it is cut short");
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> web_extension_fault(const std::filesystem::path& module) {
  // Must come before g_module_open, which maps the file: a truncated module has to be turned away
  // while it is only being read.
  if (auto fault = truncation_fault(module)) return fault;
  // Lazy binding leaves functions unresolved until they are called, and local binding keeps the
  // module's symbols from serving libraries loaded later.
  GModule* loaded = g_module_open(module.c_str(), static_cast<GModuleFlags>(G_MODULE_BIND_LAZY | G_MODULE_BIND_LOCAL));
  if (loaded == nullptr) return std::string(g_module_error());
  gpointer entry = nullptr;
  const bool has_entry = g_module_symbol(loaded, "webkit_web_extension_initialize_with_user_data", &entry) != FALSE;
  // `entry` may dangle from here on; only the answer in has_entry is used afterwards.
  g_module_close(loaded);
  if (!has_entry) return std::string("it has no web extension entry point");
  return std::nullopt;
}

const std::optional<std::filesystem::path>& web_extensions_directory() {
  // The static initializer runs once, so a failure is remembered like a success: a module put in
  // place later is noticed only by a new process.
  static const std::optional<std::filesystem::path> found = [] {
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    std::optional<std::filesystem::path> directory;
    if (!error) {
      directory = find_web_extensions_directory(executable, VEYRA_WEB_EXTENSION_FILE, [](const auto& path) {
        // The error_code overload makes a path that cannot be examined answer false instead of
        // throwing out of the search.
        std::error_code ignored;
        return std::filesystem::is_regular_file(path, ignored);
      });
    }
    std::string problem;
    if (!directory) {
      problem = fmt::format("the web process extension {} was not found beside {}", VEYRA_WEB_EXTENSION_FILE,
                            error ? std::string("the executable") : executable.string());
    } else if (auto fault = web_extension_fault(*directory / VEYRA_WEB_EXTENSION_FILE)) {
      problem = fmt::format("the web process extension {} cannot be loaded: {}",
                            (*directory / VEYRA_WEB_EXTENSION_FILE).string(), *fault);
      // Reset only after the message has been built from the path; callers then see the same empty
      // result as for a module that was not found.
      directory.reset();
    }
    if (!problem.empty()) {
      log::error(kTarget, "{}: pages cannot post script messages", problem);
      fmt::print(stderr, "{}: {}: pages cannot post script messages\n", g_get_prgname(), problem);
      std::fflush(stderr);
    }
    return directory;
  }();
  return found;
}

}  // namespace veyra::facility::gtk
