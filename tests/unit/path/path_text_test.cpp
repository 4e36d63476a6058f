// Normalizing, joining, resolving and taking paths apart.

#include "veyra/path/path_text.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace veyra::path {
namespace {

// Tests the path functions as pure text operations, with no file system access, so the inputs need
// not exist. Normalizing comes first because the results of join and resolve are normalized as
// well, and the last test covers the functions that take a path apart and their errors. A trailing
// slash survives normalizing, and an empty input stays empty instead of turning into ".".
TEST(PathText, Normalize) {
  const std::pair<const char*, const char*> rows[] = {
      {"a/./b/../c/", "a/c/"},
      {"..", ".."},
      {".", "."},
      {"", ""},
      {"/", "/"},           // not "//"
      {"./", "./"},         // not the root
      {"a/../", "./"},      // not the root
      {"a/..", "."},
      {"../a", "../a"},     // a leading ".." of a relative path is kept
      {"../../a/b/..", "../../a"},
      {"a/../../b", "../b"},
      {"/../a", "/a"},      // nothing above the root
      {"//a//b//", "/a/b/"},
      {"/a/b/../../..", "/"},
  };
  for (const auto& [input, expected] : rows) EXPECT_EQ(normalize(input), expected) << '"' << input << '"';
}

TEST(PathText, Join) {
  using V = std::vector<std::string>;
  // An absolute element does not restart the path: "a" and "/b" give "a/b". When nothing remains,
  // the result is ".", unlike normalize, which leaves "" alone.
  const std::pair<V, const char*> rows[] = {
      {{"a", "b/", "../c"}, "a/c"},
      {{}, "."},
      {{"", "a"}, "a"},  // an empty element is skipped, not the root
      {{"a", "", "b"}, "a/b"},
      {{"", ""}, "."},
      {{"/", "a"}, "/a"},
      {{"a", "/b"}, "a/b"},
      {{"..", "a"}, "../a"},
      {{"/a", "../.."}, "/"},
      {{"a", ".."}, "."},
  };
  for (const auto& [paths, expected] : rows) EXPECT_EQ(join(paths), expected) << ::testing::PrintToString(paths);
}

TEST(PathText, Resolve) {
  using V = std::vector<std::string>;
  // Here an absolute element does restart it: "/tmp/file" discards "/cwd" and "/foo/bar", and
  // "baz" is then appended.
  EXPECT_EQ(resolve("/cwd", V{"/foo/bar", "/tmp/file", "baz"}), "/tmp/file/baz");
  EXPECT_EQ(resolve("/cwd/x", V{"..", "y"}), "/cwd/y");
  // Climbing stops at the root, however many ".." follow.
  EXPECT_EQ(resolve("/cwd", V{"../../.."}), "/");
  EXPECT_EQ(resolve("/cwd", V{}), "/cwd");
}

TEST(PathText, TakingApart) {
  EXPECT_EQ(dirname("/a/b"), "/a");
  EXPECT_EQ(dirname("/a"), "/");
  // The trailing "." is ignored, so the last component is "b" and its parent "a".
  EXPECT_EQ(dirname("a/b/."), "a");
  // A single relative name has an empty parent, which is a success; only "/" and "" report
  // NoParent.
  EXPECT_EQ(dirname("a"), "");
  EXPECT_EQ(dirname("/").error(), PathTextError::NoParent);
  EXPECT_EQ(dirname("").error(), PathTextError::NoParent);

  EXPECT_EQ(basename("file.txt", ".txt"), "file");
  // The suffix is cut as plain text, even when it is the whole name.
  EXPECT_EQ(basename("file.txt", "file.txt"), "");
  EXPECT_EQ(basename("/a/b/"), "b");
  EXPECT_EQ(basename("/a/b/."), "b");
  EXPECT_EQ(basename("/").error(), PathTextError::NoBasename);
  EXPECT_EQ(basename("a/..").error(), PathTextError::NoBasename);

  EXPECT_EQ(extname("archive.tar.gz"), "gz");
  // A leading dot belongs to the name and does not start an extension.
  EXPECT_EQ(extname(".bashrc").error(), PathTextError::NoExtension);
  EXPECT_EQ(extname("a/b").error(), PathTextError::NoExtension);
  EXPECT_EQ(extname("/").error(), PathTextError::NoExtension);

  EXPECT_TRUE(is_absolute("/a"));
  EXPECT_FALSE(is_absolute("a/b"));
  EXPECT_FALSE(is_absolute(""));

  EXPECT_EQ(text(PathTextError::NoParent), "path does not have a parent");
  EXPECT_EQ(text(PathTextError::NoExtension), "path does not have an extension");
  EXPECT_EQ(text(PathTextError::NoBasename), "path does not have a basename");
}

}  // namespace
}  // namespace veyra::path
