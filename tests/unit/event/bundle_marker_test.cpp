// The bundle kind, read from the marker that a packaging step patches into
// the built executable.
#include "veyra/app/bundle_marker.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace veyra {
namespace {

// The whole marker has to match, not just its ending: a lower-case ending, one letter too many or
// too few, or a changed prefix all fall back to App, as does an ending without a kind of its own,
// such as DMG.
TEST(BundleMarker, EachPatchedEndingNamesItsKindAndAnythingElseIsAnApp) {
  using config::BundleType;
  struct Case {
    const char* marker;
    BundleType type;
  };
  const Case cases[] = {
      {"__VEYRA_BUNDLE_TYPE_VAR_DEB", BundleType::Deb},      {"__VEYRA_BUNDLE_TYPE_VAR_RPM", BundleType::Rpm},
      {"__VEYRA_BUNDLE_TYPE_VAR_APP", BundleType::AppImage}, {"__VEYRA_BUNDLE_TYPE_VAR_MSI", BundleType::Msi},
      {"__VEYRA_BUNDLE_TYPE_VAR_NSS", BundleType::Nsis},     {"__VEYRA_BUNDLE_TYPE_VAR_UNK", BundleType::App},
      {"__VEYRA_BUNDLE_TYPE_VAR_DMG", BundleType::App},      {"__VEYRA_BUNDLE_TYPE_VAR_deb", BundleType::App},
      {"__VEYRA_BUNDLE_TYPE_VAR_DEBX", BundleType::App},     {"__VEYRA_BUNDLE_TYPE_VAR_DE", BundleType::App},
      {"__XEYRA_BUNDLE_TYPE_VAR_DEB", BundleType::App},
  };
  for (const auto& c : cases) EXPECT_EQ(bundle_type_from_marker(c.marker), c.type) << c.marker;
  // Nothing patches this test executable, so its own marker gives the fallback kind.
  EXPECT_EQ(current_bundle_type(), BundleType::App);
}

// Returns what the program prints to standard output. If the pipe cannot be opened the result is
// empty, which fails the caller's comparison.
std::string run(const std::filesystem::path& program) {
  std::string out;
  FILE* pipe = popen(program.c_str(), "r");
  if (pipe == nullptr) return out;
  std::array<char, 64> buffer{};
  while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) out += buffer.data();
  pclose(pipe);
  return out;
}

TEST(BundleMarker, APatchedCopyOfTheExecutableReportsThePatchedKind) {
  const std::filesystem::path built = VEYRA_BUNDLE_PROBE;
  EXPECT_EQ(run(built), "app\n");
  std::ifstream in(built, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto at = bytes.find(kUnpatchedBundleMarker);
  ASSERT_NE(at, std::string::npos);
  for (auto [ending, kind] : {std::pair{"DEB", "deb"}, {"NSS", "nsis"}, {"APP", "appimage"}, {"XYZ", "app"}}) {
    // Three bytes replace three, so the file keeps its size and the offset stays right for the
    // next round, which overwrites this ending.
    bytes.replace(at + kUnpatchedBundleMarker.size() - 3, 3, ending);
    const auto copy = std::filesystem::path(::testing::TempDir()) / (std::string("bundle_probe_") + ending);
    {
      // The inner scope closes the file before it is run: the bytes must be flushed, and Linux
      // refuses to execute a file still open for writing.
      std::ofstream out(copy, std::ios::binary | std::ios::trunc);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // A newly written file has no execute permission.
    std::filesystem::permissions(copy, std::filesystem::perms::owner_all);
    EXPECT_EQ(run(copy), std::string(kind) + "\n") << ending;
    std::filesystem::remove(copy);
  }
}

}  // namespace
}  // namespace veyra
