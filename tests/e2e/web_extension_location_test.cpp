// Where the UI process finds the web process extension: a table of file trees.

#include "veyra/facility/gtk/web_extension_location.hpp"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <gmodule.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace veyra::facility::gtk {
namespace {

TEST(WebExtensionLocation, FoundBesideAnInstallOrInTheNearestBuildTreeOnly) {
  const std::string module = "ext.so";
  struct Case {
    const char* name;
    const char* executable;
    // The files that exist for this row, including CMakeCache.txt where a directory is to count as
    // the root of a build tree.
    std::vector<std::string> files;
    std::optional<std::string> found;
  };
  // The rows without a result matter as much as the others: each places a file where a looser
  // search might accept it, such as /opt/lib for an executable in /opt/app/sub/bin.
  const Case cases[] = {
      {"installed beside bin", "/opt/app/bin/app", {"/opt/app/lib/veyra/web-extensions/ext.so"},
       "/opt/app/lib/veyra/web-extensions"},
      {"an executable deep in a build tree",
       "/b/tests/e2e/test",
       {"/b/CMakeCache.txt", "/b/lib/veyra/web-extensions/ext.so"},
       "/b/lib/veyra/web-extensions"},
      {"a directory without the module is no match", "/opt/app/bin/app", {"/opt/app/lib/veyra/web-extensions/x.so"},
       std::nullopt},
      {"a higher build tree is not searched once a nearer one lacks the module",
       "/outer/inner/src/app",
       {"/outer/inner/CMakeCache.txt", "/outer/CMakeCache.txt", "/outer/lib/veyra/web-extensions/ext.so"},
       std::nullopt},
      {"ancestors outside a build tree are not searched", "/opt/app/sub/bin/app",
       {"/opt/lib/veyra/web-extensions/ext.so", "/lib/veyra/web-extensions/ext.so"}, std::nullopt},
      {"a bare file name has no directory", "app", {"../lib/veyra/web-extensions/ext.so"}, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto found =
        find_web_extensions_directory(c.executable, module, [&](const std::filesystem::path& path) {
          // Stands in for the disk, so no row touches real files. Paths are compared as text, so
          // the lookup must ask for exactly the spelling in the table.
          return std::ranges::find(c.files, path.string()) != c.files.end();
        });
    EXPECT_EQ(found ? std::optional(found->string()) : std::nullopt, c.found) << c.name;
  }
}

// A file at the module's place that is not the module: one clear reason, and
// the directory is then not handed to WebKit (web_extensions_directory).
TEST(WebExtensionLocation, ADamagedOrForeignModuleHasAFaultAndTheBuiltOneNone) {
  EXPECT_EQ(web_extension_fault(VEYRA_WEB_EXTENSION_PATH), std::nullopt);

  // The process id keeps test runs that happen at the same time out of each other's files.
  const auto dir = std::filesystem::temp_directory_path() / ("veyra-ext-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const auto damaged = dir / "damaged.so";
  {
    // The module's first kilobyte only: an ELF header whose sections are gone.
    std::ifstream in(VEYRA_WEB_EXTENSION_PATH, std::ios::binary);
    // A 64-bit ELF header takes 64 bytes, so 1024 keep it whole, while the section table it points
    // to normally lies near the end of the full file.
    std::string head(1024, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // file is examined.
    std::ofstream(damaged, std::ios::binary) << head;
  }
  const auto text = dir / "text.so";
  std::ofstream(text) << "not a library\n";
  const auto missing = dir / "missing.so";
  // The reasons are compared word for word, so a change of wording has to be made here too.
  EXPECT_EQ(web_extension_fault(damaged), "it is cut short");
  EXPECT_EQ(web_extension_fault(text), "it is not a 64-bit ELF library");
  EXPECT_EQ(web_extension_fault(missing), "it cannot be read as a library");
  // A loadable library without WebKit's entry point.
  Dl_info gmodule{};
  // dladdr names the file that g_module_open was loaded from, which gives a real library to test
  // with and no need to build one. ASSERT, because dli_fname is not filled in when the lookup
  // fails.
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&g_module_open), &gmodule), 0);
  EXPECT_EQ(web_extension_fault(gmodule.dli_fname), "it has no web extension entry point");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace veyra::facility::gtk
