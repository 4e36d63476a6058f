/*
 * Describes the predefined menu items in one constant table and derives their default texts from
 * it. A kind is the index of its row, whereas a page's name for a kind is searched for. Texts are
 * first built raw, with the application's name appended and white space trimmed; the raw forms
 * keep their "&" markers for the caller, and only predefined_default_text removes them through
 * shown_text.
 */
#include "veyra/menu/predefined.hpp"

#include "veyra/menu/text.hpp"

#include <array>
#include <cstddef>

namespace veyra::menu {
namespace {

constexpr std::uint8_t kCmd = kAppKitCommand;

// The cast is needed because "|" yields an int. Redo, for example, combines Command (8) and Shift
// (1) into the mask 9.
constexpr KeyEquivalent cmd(char32_t character, std::uint8_t extra = 0) {
  return KeyEquivalent{character, static_cast<std::uint8_t>(kCmd | extra)};
}

// The shortcut only views its key name, so the name must last as long as the table; the string
// literals used here do.
constexpr LinuxShortcut ctrl(std::string_view key, bool shift = false) {
  return LinuxShortcut{.control = true, .shift = shift, .alt = false, .super = false, .key = key};
}

// Indexed by PredefinedKind. On Linux the Cmd shortcuts become Ctrl ones, and
// Fullscreen takes F11 (Ctrl+F stays the page's find). Zoom In answers "=",
// the key that carries "+" on most layouts; the Linux facility binds Ctrl++
// and F5 (Reload) besides.
const std::array<PredefinedInfo, kPredefinedKindCount> kTable = {{
    {"Separator", "", false, "", std::nullopt, std::nullopt, true},
    {"Copy", "&Copy", false, "copy:", cmd(U'c'), ctrl("c"), true},
    {"Cut", "Cu&t", false, "cut:", cmd(U'x'), ctrl("x"), true},
    {"Paste", "&Paste", false, "paste:", cmd(U'v'), ctrl("v"), true},
    {"SelectAll", "Select &All", false, "selectAll:", cmd(U'a'), ctrl("a"), true},
    {"Undo", "Undo", false, "undo:", cmd(U'z'), ctrl("z"), true},
    {"Redo", "Redo", false, "redo:", cmd(U'z', kAppKitShift), ctrl("z", true), true},
    {"Minimize", "&Minimize", false, "performMiniaturize:", cmd(U'm'), ctrl("m"), true},
    {"Maximize", "Zoom", false, "performZoom:", std::nullopt, std::nullopt, true, "Ma&ximize"},
    {"Fullscreen", "Toggle Full Screen", false, "toggleFullScreen:",
     cmd(U'f', kAppKitControl), LinuxShortcut{.key = "F11"}, true},
    {"Hide", "Hide ", true, "hide:", cmd(U'h'), std::nullopt, false},
    {"HideOthers", "Hide Others", false, "hideOtherApplications:", cmd(U'h', kAppKitOption),
     std::nullopt, false},
    {"ShowAll", "Show All", false, "unhideAllApplications:", std::nullopt, std::nullopt, false},
    {"CloseWindow", "C&lose Window", false, "performClose:", cmd(U'w'), ctrl("w"), true},
    {"Quit", "Quit ", true, "terminate:", cmd(U'q'), ctrl("q"), true},
    {"About", "About ", true, "", std::nullopt, std::nullopt, true},
    {"Services", "Services", false, "", std::nullopt, std::nullopt, false},
    {"BringAllToFront", "Bring All to Front", false, "arrangeInFront:", std::nullopt,
     std::nullopt, false},
    {"Print", "&Print\u2026", false, "print:", cmd(U'p'), ctrl("p"), true},
    {"Reload", "&Reload", false, "reload:", cmd(U'r'), ctrl("r"), true},
    {"ZoomIn", "Zoom &In", false, "zoomIn:", cmd(U'='), ctrl("equal"), true},
    {"ZoomOut", "Zoom &Out", false, "zoomOut:", cmd(U'-'), ctrl("minus"), true},
    {"ActualSize", "&Actual Size", false, "zoomImageToActualSize:", cmd(U'0'), ctrl("0"), true},
}};

// The range from tab to carriage return also takes in line feed, vertical tab and form feed. The
// test does not depend on the locale.
bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

// There is no range check: the kind must be a declared one, and the rows must stay in the order of
// PredefinedKind.
const PredefinedInfo& predefined_info(PredefinedKind kind) {
  return kTable[static_cast<std::size_t>(kind)];
}

std::optional<PredefinedKind> predefined_kind_from_name(std::string_view name) {
  // Stops after the 18 kinds open to pages, so "Print", at index 18, is not found. The match is
  // exact, including case.
  for (std::size_t i = 0; i < kPageNamedKindCount; ++i) {
    if (kTable[i].name == name) return static_cast<PredefinedKind>(i);
  }
  return std::nullopt;
}

namespace {

std::string raw_text(std::string_view default_text, const PredefinedInfo& info,
                     std::string_view app_name) {
  std::string text(default_text);
  if (info.appends_app_name) text += app_name;
  // Trimming matters when the name is empty: "Quit " with "Demo" gives "Quit Demo", but with no
  // name it gives "Quit" without the trailing space.
  std::string_view trimmed = text;
  while (!trimmed.empty() && is_space(trimmed.front())) trimmed.remove_prefix(1);
  while (!trimmed.empty() && is_space(trimmed.back())) trimmed.remove_suffix(1);
  return std::string(trimmed);
}

}  // namespace

std::string predefined_default_raw_text(PredefinedKind kind, std::string_view app_name) {
  const PredefinedInfo& info = predefined_info(kind);
  return raw_text(info.default_text, info, app_name);
}

std::string predefined_linux_raw_text(PredefinedKind kind, std::string_view app_name) {
  const PredefinedInfo& info = predefined_info(kind);
  // An empty linux_text means the common text applies. Maximize is the row that differs:
  // "Ma&ximize" here, "Zoom" otherwise.
  return raw_text(info.linux_text.empty() ? info.default_text : info.linux_text, info, app_name);
}

std::string predefined_default_text(PredefinedKind kind, std::string_view app_name) {
  // Markers are processed after the name is appended, so "&&" in an application's name also shows
  // as a single "&".
  return shown_text(predefined_default_raw_text(kind, app_name));
}

}  // namespace veyra::menu
