/*
 * Nested value records for packaging: BundleConfig holds the macOS, iOS and Linux sections, and
 * those hold the settings of single package formats. Member initialisers supply the defaults, so a
 * default-constructed BundleConfig is complete. Defaulted equality compares whole trees, and a
 * field added to any section takes part without further code.
 */
#pragma once
// Packaging settings. Only the icon list, the publisher and the copyright are
// read at run time; the platform sections are plain records with defaults.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veyra::config {

// The package kinds the program can tell apart at run time.
enum class BundleType : std::uint8_t { Deb, Rpm, AppImage, Msi, Nsis, App, Dmg };

// "deb", "rpm", "appimage", "msi", "nsis", "app", "dmg".
std::string_view to_text(BundleType type);

struct DmgConfig {
  std::optional<std::string> background{};
  std::optional<std::string> window_position{};
  std::optional<std::string> window_size{};
  friend bool operator==(const DmgConfig&, const DmgConfig&) = default;
};

struct MacConfig {
  std::vector<std::string> frameworks{};
  // An optional with a value by default: "10.13" applies when nothing is set, while an explicitly
  // emptied optional stays distinguishable from it.
  std::optional<std::string> minimum_system_version = "10.13";
  std::optional<std::string> signing_identity{};
  std::optional<std::string> provider_short_name{};
  std::optional<std::string> entitlements{};
  bool hardened_runtime = true;
  DmgConfig dmg{};
  friend bool operator==(const MacConfig&, const MacConfig&) = default;
};

struct IosConfig {
  std::optional<std::string> development_team{};
  // Not optional, unlike its macOS counterpart, so there is no separate unset state.
  std::string minimum_system_version = "13.0";
  friend bool operator==(const IosConfig&, const IosConfig&) = default;
};

struct DebConfig {
  std::vector<std::string> depends{};
  std::optional<std::string> section{};
  std::optional<std::string> priority{};
  friend bool operator==(const DebConfig&, const DebConfig&) = default;
};

struct RpmConfig {
  std::vector<std::string> depends{};
  // Kept as text while the epoch is a number, so the two compare differently: releases "1" and
  // "01" are unequal.
  std::string release = "1";
  std::uint32_t epoch = 0;
  friend bool operator==(const RpmConfig&, const RpmConfig&) = default;
};

struct AppImageConfig {
  bool bundle_media_framework = false;
  friend bool operator==(const AppImageConfig&, const AppImageConfig&) = default;
};

// Groups the three Linux formats by value, so each section is present with its defaults even when
// only one is used.
struct LinuxConfig {
  AppImageConfig appimage{};
  DebConfig deb{};
  RpmConfig rpm{};
  friend bool operator==(const LinuxConfig&, const LinuxConfig&) = default;
};

struct BundleConfig {
  // Off by default: a configuration has to turn bundling on explicitly.
  bool active = false;
  std::optional<std::string> publisher{};
  std::optional<std::string> homepage{};
  // An empty list is the default and means no icon is named; the optional texts around it use an
  // empty optional instead.
  std::vector<std::string> icon{};
  std::optional<std::string> copyright{};
  std::optional<std::string> category{};
  std::optional<std::string> short_description{};
  std::optional<std::string> long_description{};
  MacConfig macos{};
  IosConfig ios{};
  LinuxConfig linux_packages{};

  friend bool operator==(const BundleConfig&, const BundleConfig&) = default;
};

}  // namespace veyra::config
