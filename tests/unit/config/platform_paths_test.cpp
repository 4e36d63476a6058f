/*
 * Checks how the running executable is located and how the resource directory is derived from it,
 * using real files in a throwaway tree. check_starting_binary takes a path and answers its
 * canonical form or an error, and resource_dir_for tries several places relative to the executable
 * in a fixed order. The argument-free starting_binary and resource_dir are checked against the
 * test process itself.
 */
#include "veyra/config/resource_dir.hpp"
#include "veyra/config/starting_binary.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace veyra::config {
namespace {

namespace fs = std::filesystem;

// A fresh directory under the temporary directory, removed afterwards.
class TempTree : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "veyra-config-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable buffer, and pattern holds
    // the real name afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    // The temporary directory may itself be reached through a symlink, as /tmp is on macOS.
    // Without the canonical form the symlink check would refuse every path built from root_, and
    // the equality checks would fail.
    root_ = fs::canonical(pattern);
  }
  void TearDown() override {
    std::error_code ec;
    // The overload with an error code keeps a failed removal from throwing out of the teardown.
    fs::remove_all(root_, ec);
  }
  static void touch(const fs::path& file) {
    // An ofstream creates the file but not its missing parent directories.
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
  }

  fs::path root_;
};

using StartingBinary = TempTree;

TEST_F(StartingBinary, APlainPathIsAnsweredInCanonicalForm) {
  touch(root_ / "app" / "bin" / "tool");
  auto exe = check_starting_binary(root_ / "app" / "." / "bin" / ".." / "bin" / "tool");
  ASSERT_TRUE(exe.has_value()) << exe.error().message();
  EXPECT_EQ(*exe, root_ / "app" / "bin" / "tool");
}

TEST_F(StartingBinary, ASymlinkAnywhereOnThePathIsRefused) {
  touch(root_ / "real" / "bin" / "tool");
  fs::create_directory_symlink(root_ / "real", root_ / "linked-dir");
  fs::create_symlink(root_ / "real" / "bin" / "tool", root_ / "real" / "bin" / "linked-tool");

  // The first path has the link in a directory, the second in the file name itself; both lead to a
  // real file, so the link alone causes the error.
  for (const fs::path& path : {root_ / "linked-dir" / "bin" / "tool", root_ / "real" / "bin" / "linked-tool"}) {
    auto exe = check_starting_binary(path);
    ASSERT_FALSE(exe.has_value()) << path;
    EXPECT_EQ(exe.error().message(),
              "StartingBinary found current_exe() that contains a symlink on a non-allowed platform: " +
                  path.string());
  }
}

TEST_F(StartingBinary, AMissingFileIsAnError) {
  auto exe = check_starting_binary(root_ / "missing");
  ASSERT_FALSE(exe.has_value());
  EXPECT_EQ(exe.error().kind, ConfigErrorKind::CanonicalPath);
}

TEST(StartingBinaryOfThisProcess, IsThisTestExecutableAndKeptAcrossCalls) {
  auto first = starting_binary();
  ASSERT_TRUE(first.has_value()) << first.error().message();
  // This ties the test to the name of its executable, so renaming the build target means changing
  // it here too.
  EXPECT_EQ(first->filename(), "veyra_unit_config");
  EXPECT_TRUE(first->is_absolute());
  EXPECT_EQ(starting_binary(), first);
}

using ResourceDir = TempTree;

TEST_F(ResourceDir, ABuildTreeServesTheExecutablesDirectory) {
  // The marker is tried in the executable's own directory, one level up and two levels up; the
  // answer is the executable's directory each time.
  for (const fs::path& marker_dir : {root_ / "build" / "src" / "app", root_ / "build" / "src", root_ / "build"}) {
    // Clearing the tree leaves one marker per round; a leftover from the round before could
    // satisfy the search by itself.
    fs::remove_all(root_ / "build");
    touch(marker_dir / "CMakeCache.txt");
    auto dir = resource_dir_for(root_ / "build" / "src" / "app" / "tool");
    ASSERT_TRUE(dir.has_value()) << marker_dir;
    EXPECT_EQ(*dir, root_ / "build" / "src" / "app") << marker_dir;
  }
}

TEST_F(ResourceDir, OtherwiseTheResourcesBesideTheExecutablesDirectory) {
  // The marker three levels up is too far away to count.
  touch(root_ / "Bundle" / "CMakeCache.txt");
  fs::create_directories(root_ / "Bundle" / "App" / "Contents" / "Resources");
  touch(root_ / "Bundle" / "App" / "Contents" / "MacOS" / "tool");
  auto dir = resource_dir_for(root_ / "Bundle" / "App" / "Contents" / "MacOS" / "tool");
  ASSERT_TRUE(dir.has_value()) << dir.error().message();
  EXPECT_EQ(*dir, root_ / "Bundle" / "App" / "Contents" / "Resources");
}

TEST_F(ResourceDir, AnInstalledProgramsSharedDirectoryComesBeforeTheBundleRule) {
  touch(root_ / "prefix" / "bin" / "tool");
  // The bundle rule is shown to work first, with Resources beside bin; once share/tool exists as
  // well, the same call must switch to it. The directory share/other shows that the choice goes by
  // the executable's name.
  fs::create_directories(root_ / "prefix" / "Resources");
  EXPECT_EQ(resource_dir_for(root_ / "prefix" / "bin" / "tool"), root_ / "prefix" / "Resources");
  fs::create_directories(root_ / "prefix" / "share" / "tool");
  fs::create_directories(root_ / "prefix" / "share" / "other");
  EXPECT_EQ(resource_dir_for(root_ / "prefix" / "bin" / "tool"), root_ / "prefix" / "share" / "tool");
  // A file of that name is no resource directory.
  touch(root_ / "prefix" / "share" / "plain");
  EXPECT_EQ(resource_dir_for(root_ / "prefix" / "bin" / "plain"), root_ / "prefix" / "Resources");
}

TEST_F(ResourceDir, AMissingResourcesDirectoryIsAnError) {
  auto dir = resource_dir_for(root_ / "prefix" / "bin" / "tool");
  ASSERT_FALSE(dir.has_value());
  EXPECT_EQ(dir.error().kind, ConfigErrorKind::CanonicalPath);
  // The subject keeps the `..` because the path could not be resolved; it is the path as it was
  // put together.
  EXPECT_EQ(dir.error().subject, (root_ / "prefix" / "bin" / ".." / "Resources").string());
}

TEST(ResourceDirOfThisProcess, FollowsTheStartingExecutable) {
  auto exe = starting_binary();
  ASSERT_TRUE(exe.has_value());
  EXPECT_EQ(resource_dir(), resource_dir_for(*exe));
}

}  // namespace
}  // namespace veyra::config
