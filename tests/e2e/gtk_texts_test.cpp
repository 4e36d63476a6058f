// Texts the GTK facility reads and writes: store folder names and the file
// URIs of a drop. Pure functions: no display needed.

#include "veyra/facility/gtk/gtk_data_stores.hpp"
#include "veyra/facility/gtk/gtk_webview_drag.hpp"

#include <gtest/gtest.h>

namespace veyra::facility::gtk {
namespace {

TEST(StoreFolderName, IsTheLowerCaseUuidAndReadsBackInEitherCase) {
  const DataStoreId id{0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef, 0xfe, 0xdc, 0xba, 0x98, 0x76, 0x54, 0x32, 0x10};
  EXPECT_EQ(format_uuid(id), "01234567-89ab-cdef-fedc-ba9876543210");
  EXPECT_EQ(parse_uuid("01234567-89ab-cdef-fedc-ba9876543210"), id);
  EXPECT_EQ(parse_uuid("01234567-89AB-CDEF-FEDC-BA9876543210"), id);
}

TEST(StoreFolderName, OtherFolderNamesAreNoStores) {
  const char* const names[] = {
      "",
      "01234567-89ab-cdef-fedc-ba987654321",    // one digit short
      "01234567-89ab-cdef-fedc-ba98765432100",  // one digit more
      "0123456789abcdeffedcba9876543210",       // no dashes
      "01234567_89ab-cdef-fedc-ba9876543210",   // a wrong separator
      "0123456-789ab-cdef-fedc-ba9876543210",   // a dash out of place
      "0123456g-89ab-cdef-fedc-ba9876543210",   // not hexadecimal
      "+1234567-89ab-cdef-fedc-ba9876543210",
  };
  for (const char* name : names) EXPECT_EQ(parse_uuid(name), std::nullopt) << '"' << name << '"';
}

TEST(DroppedUris, OnlyFilesOfThisMachineBecomePathsWithTheirEscapesDecoded) {
  const std::string own_host = std::string("file://") + g_get_host_name() + "/tmp/own";
  const char* const uris[] = {
      "file:///tmp/a%20b%23c.txt",
      "https://example.com/page",
      "file://localhost/tmp/local",
      "file://elsewhere.example/tmp/remote",
      own_host.c_str(),
      "FILE:///tmp/upper",
      "file:relative",
      "mailto:someone@example.com",
      nullptr,
  };
  const std::vector<std::filesystem::path> expected{"/tmp/a b#c.txt", "/tmp/local", "/tmp/own", "/tmp/upper"};
  EXPECT_EQ(local_paths(uris), expected);
  EXPECT_TRUE(local_paths(nullptr).empty());
}

}  // namespace
}  // namespace veyra::facility::gtk
