#include "veyra/app/bundle_marker.hpp"

namespace veyra {
namespace {

// Kept in the executable, and read through a pointer the compiler cannot see
// through, so that the bytes a packaging step patched are the ones compared.
[[gnu::used]] const char kStoredMarker[] = "__VEYRA_BUNDLE_TYPE_VAR_UNK";
static_assert(sizeof kStoredMarker - 1 == 27);

}  // namespace

config::BundleType bundle_type_from_marker(std::string_view marker) {
  using config::BundleType;
  // Not the whole marker: the executable holds that text once, where it is patched.
  constexpr std::string_view prefix = "__VEYRA_BUNDLE_TYPE_VAR_";
  if (marker.size() != prefix.size() + 3 || !marker.starts_with(prefix)) return BundleType::App;
  const auto kind = marker.substr(prefix.size());
  if (kind == "DEB") return BundleType::Deb;
  if (kind == "RPM") return BundleType::Rpm;
  if (kind == "APP") return BundleType::AppImage;
  if (kind == "MSI") return BundleType::Msi;
  if (kind == "NSS") return BundleType::Nsis;
  return BundleType::App;
}

config::BundleType current_bundle_type() {
  const char* stored = kStoredMarker;
  asm volatile("" : "+r"(stored));
  return bundle_type_from_marker(std::string_view(stored, sizeof kStoredMarker - 1));
}

}  // namespace veyra
