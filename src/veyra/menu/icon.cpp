/*
 * Maps the standard icons between enum value, page name, AppKit constant and freedesktop name, and
 * checks image icons before use. One table serves the name lookups: the enum value is the row
 * index, and the reverse lookup scans the page names. The image check is separate and compares the
 * pixel buffer's length with the stated size, giving either the width to show or the first error
 * met.
 */
#include "veyra/menu/icon.hpp"

#include <cstddef>

namespace veyra::menu {
namespace {

// The page's name, whether AppKit provides it as a template, and the closest
// icon of the freedesktop naming scheme, which the Linux facility draws.
struct IconName {
  std::string_view name;
  bool is_template;
  // Icons may share one, as Refresh and RefreshFreestanding do, so it can't be mapped back to a
  // single NativeIcon.
  std::string_view freedesktop;
};

// Rows must keep the order of NativeIcon, since index and enum value are cast to each other. An
// extra row fails to compile, but a missing one would leave an empty row at the end.
constexpr std::array<IconName, kNativeIconCount> kIcons = {{
    {"Add", true, "list-add"},
    {"Advanced", false, "preferences-system"},
    {"Bluetooth", true, "bluetooth"},
    {"Bookmarks", true, "user-bookmarks"},
    {"Caution", false, "dialog-warning"},
    {"ColorPanel", false, "applications-graphics"},
    {"ColumnView", true, "view-dual"},
    {"Computer", false, "computer"},
    {"EnterFullScreen", true, "view-fullscreen"},
    {"Everyone", false, "system-users"},
    {"ExitFullScreen", true, "view-restore"},
    {"FlowView", true, "view-paged"},
    {"Folder", false, "folder"},
    {"FolderBurnable", false, "media-optical"},
    {"FolderSmart", false, "folder-saved-search"},
    {"FollowLinkFreestanding", true, "go-jump"},
    {"FontPanel", false, "preferences-desktop-font"},
    {"GoLeft", true, "go-previous"},
    {"GoRight", true, "go-next"},
    {"Home", true, "go-home"},
    {"IChatTheater", true, "camera-web"},
    {"IconView", true, "view-grid"},
    {"Info", false, "dialog-information"},
    {"InvalidDataFreestanding", true, "dialog-error"},
    {"LeftFacingTriangle", true, "pan-start"},
    {"ListView", true, "view-list"},
    {"LockLocked", true, "changes-prevent"},
    {"LockUnlocked", true, "changes-allow"},
    {"MenuMixedState", true, "list-remove"},
    {"MenuOnState", true, "object-select"},
    {"MobileMe", false, "weather-overcast"},
    {"MultipleDocuments", false, "edit-copy"},
    {"Network", false, "network-wired"},
    {"Path", true, "view-more-horizontal"},
    {"PreferencesGeneral", false, "preferences-other"},
    {"QuickLook", true, "edit-find"},
    {"RefreshFreestanding", true, "view-refresh"},
    {"Refresh", true, "view-refresh"},
    {"Remove", true, "list-remove"},
    {"RevealFreestanding", true, "document-open"},
    {"RightFacingTriangle", true, "pan-end"},
    {"Share", true, "document-send"},
    {"Slideshow", true, "x-office-presentation"},
    {"SmartBadge", true, "emblem-system"},
    {"StatusAvailable", false, "user-available"},
    {"StatusNone", false, "user-offline"},
    {"StatusPartiallyAvailable", false, "user-away"},
    {"StatusUnavailable", false, "user-busy"},
    {"StopProgressFreestanding", true, "process-stop"},
    {"StopProgress", true, "process-stop"},
    {"TrashEmpty", false, "user-trash"},
    {"TrashFull", false, "user-trash-full"},
    {"User", false, "avatar-default"},
    {"UserAccounts", false, "system-users"},
    {"UserGroup", false, "system-users"},
    {"UserGuest", false, "user-info"},
}};

}  // namespace

std::string_view native_icon_name(NativeIcon icon) {
  return kIcons[static_cast<std::size_t>(icon)].name;
}

std::string_view freedesktop_icon_name(NativeIcon icon) {
  return kIcons[static_cast<std::size_t>(icon)].freedesktop;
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
  // Four bytes make a pixel. Without this test the division below would drop the remainder, and 10
  // bytes would count as 2 pixels.
  if (length % 4 != 0) return std::unexpected(MenuError(IconLengthNotRgba{length}));
  const std::uint64_t pixels = length / 4;
  // Widened before multiplying: 65536 x 65536 is 4294967296, which would wrap to 0 in 32 bits and
  // match an empty buffer.
  const std::uint64_t area = static_cast<std::uint64_t>(image.width()) * image.height();
  if (area != pixels) {
    return std::unexpected(
        MenuError(IconDimensionsMismatch{image.width(), image.height(), pixels}));
  }
  // An empty buffer with a zero side passes the area test, as 0 equals 0, so zero sides are caught
  // here, before the division by height.
  if (image.width() == 0 || image.height() == 0) {
    return std::unexpected(MenuError(IconRefused{"the image has a zero width or height"}));
  }
  // Multiplying first keeps the precision, and the division rounds down: 64 x 32 gives 1152 / 32 =
  // 36, and 50 x 40 gives 900 / 40 = 22.
  const std::uint64_t shown_width =
      static_cast<std::uint64_t>(image.width()) * kIconPoints / image.height();
  return CheckedIcon{shown_width};
}

}  // namespace veyra::menu
