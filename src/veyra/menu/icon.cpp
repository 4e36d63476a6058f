#include "veyra/menu/icon.hpp"

#include <cstddef>

namespace veyra::menu {
namespace {

struct IconName {
  std::string_view name;
  bool is_template;
};

constexpr std::array<IconName, kNativeIconCount> kIcons = {{
    {"Add", true}, {"Advanced", false}, {"Bluetooth", true}, {"Bookmarks", true},
    {"Caution", false}, {"ColorPanel", false}, {"ColumnView", true}, {"Computer", false},
    {"EnterFullScreen", true}, {"Everyone", false}, {"ExitFullScreen", true},
    {"FlowView", true}, {"Folder", false}, {"FolderBurnable", false}, {"FolderSmart", false},
    {"FollowLinkFreestanding", true}, {"FontPanel", false}, {"GoLeft", true},
    {"GoRight", true}, {"Home", true}, {"IChatTheater", true}, {"IconView", true},
    {"Info", false}, {"InvalidDataFreestanding", true}, {"LeftFacingTriangle", true},
    {"ListView", true}, {"LockLocked", true}, {"LockUnlocked", true},
    {"MenuMixedState", true}, {"MenuOnState", true}, {"MobileMe", false},
    {"MultipleDocuments", false}, {"Network", false}, {"Path", true},
    {"PreferencesGeneral", false}, {"QuickLook", true}, {"RefreshFreestanding", true},
    {"Refresh", true}, {"Remove", true}, {"RevealFreestanding", true},
    {"RightFacingTriangle", true}, {"Share", true}, {"Slideshow", true},
    {"SmartBadge", true}, {"StatusAvailable", false}, {"StatusNone", false},
    {"StatusPartiallyAvailable", false}, {"StatusUnavailable", false},
    {"StopProgressFreestanding", true}, {"StopProgress", true}, {"TrashEmpty", false},
    {"TrashFull", false}, {"User", false}, {"UserAccounts", false}, {"UserGroup", false},
    {"UserGuest", false},
}};

}  // namespace

std::string_view native_icon_name(NativeIcon icon) {
  return kIcons[static_cast<std::size_t>(icon)].name;
}

std::optional<NativeIcon> native_icon_from_name(std::string_view name) {
  for (std::size_t i = 0; i < kIcons.size(); ++i) {
    if (kIcons[i].name == name) return static_cast<NativeIcon>(i);
  }
  return std::nullopt;
}

std::string appkit_image_name(NativeIcon icon) {
  const IconName& entry = kIcons[static_cast<std::size_t>(icon)];
  std::string name = "NSImageName";
  name += entry.name;
  if (entry.is_template) name += "Template";
  return name;
}

std::expected<CheckedIcon, MenuError> check_icon(const Image& image) {
  const std::uint64_t length = image.rgba().size();
  if (length % 4 != 0) return std::unexpected(MenuError(IconLengthNotRgba{length}));
  const std::uint64_t pixels = length / 4;
  const std::uint64_t area = static_cast<std::uint64_t>(image.width()) * image.height();
  if (area != pixels) {
    return std::unexpected(
        MenuError(IconDimensionsMismatch{image.width(), image.height(), pixels}));
  }
  if (image.width() == 0 || image.height() == 0) {
    return std::unexpected(MenuError(IconRefused{"the image has a zero width or height"}));
  }
  const std::uint64_t shown_width =
      static_cast<std::uint64_t>(image.width()) * kIconPoints / image.height();
  return CheckedIcon{shown_width};
}

}  // namespace veyra::menu
