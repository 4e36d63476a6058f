#pragma once
// Icons of items and submenus: an RGBA image, checked before it reaches a
// native menu, or one of the named standard icons.

#include "veyra/app/image.hpp"
#include "veyra/menu/menu_error.hpp"

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace veyra::menu {

enum class NativeIcon : std::uint8_t {
  Add, Advanced, Bluetooth, Bookmarks, Caution, ColorPanel, ColumnView, Computer,
  EnterFullScreen, Everyone, ExitFullScreen, FlowView, Folder, FolderBurnable, FolderSmart,
  FollowLinkFreestanding, FontPanel, GoLeft, GoRight, Home, IChatTheater, IconView, Info,
  InvalidDataFreestanding, LeftFacingTriangle, ListView, LockLocked, LockUnlocked,
  MenuMixedState, MenuOnState, MobileMe, MultipleDocuments, Network, Path,
  PreferencesGeneral, QuickLook, RefreshFreestanding, Refresh, Remove, RevealFreestanding,
  RightFacingTriangle, Share, Slideshow, SmartBadge, StatusAvailable, StatusNone,
  StatusPartiallyAvailable, StatusUnavailable, StopProgressFreestanding, StopProgress,
  TrashEmpty, TrashFull, User, UserAccounts, UserGroup, UserGuest,
};
inline constexpr std::size_t kNativeIconCount = static_cast<std::size_t>(NativeIcon::UserGuest) + 1;

// The name pages use ("FolderSmart"), byte-exact.
std::string_view native_icon_name(NativeIcon icon);
std::optional<NativeIcon> native_icon_from_name(std::string_view name);
// The AppKit image constant: "NSImageName", the name, and "Template" for the
// icons AppKit provides as templates ("NSImageNameAddTemplate").
std::string appkit_image_name(NativeIcon icon);
// The closest icon of the freedesktop icon naming scheme ("list-add"), which
// the Linux facility looks up in the desktop's icon theme.
std::string_view freedesktop_icon_name(NativeIcon icon);

// Icons are shown this many points high.
inline constexpr std::uint32_t kIconPoints = 18;

// What checking an image icon settles: the width it is shown at, 18 points
// high with the image's aspect ratio.
struct CheckedIcon {
  std::uint64_t shown_width;
};

// Checks an image for use as an icon. Sizes are computed in 64 bits; an image
// with a zero width or height is refused (it has no pixels to show, and its
// aspect ratio is undefined).
std::expected<CheckedIcon, MenuError> check_icon(const Image& image);

using Icon = std::variant<Image, NativeIcon>;

}  // namespace veyra::menu
