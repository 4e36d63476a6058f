/*
 * Converts window effects between JSON and their enums with name arrays that to_text indexes by
 * enum value. read_window_effects first has the record split into four slots, in the order of
 * kFieldNames, then reads them one by one and stops at the first error. to_json goes the other way
 * and writes the object form only.
 */
#include "veyra/config/window_effects.hpp"

#include "veyra/config/color_json.hpp"
#include "veyra/config/json_read.hpp"

#include <array>

namespace veyra::config {

namespace {

// The order must be that of WindowEffect: HudWindow has the value 13, and "hudWindow" is element
// 13. An effect inserted in the enum needs its name at the same place here.
constexpr std::array<std::string_view, 27> kEffectNames{
    "appearanceBased", "light",       "dark",       "mediumLight",       "ultraDark",
    "titlebar",        "selection",   "menu",       "popover",           "sidebar",
    "headerView",      "sheet",       "windowBackground", "hudWindow",   "fullScreenUI",
    "tooltip",         "contentBackground", "underWindowBackground", "underPageBackground",
    "mica",            "micaDark",    "micaLight",  "tabbed",            "tabbedDark",
    "tabbedLight",     "blur",        "acrylic",
};

// In the order of WindowEffectState, for the same reason.
constexpr std::array<std::string_view, 3> kStateNames{"followsWindowActiveState", "active", "inactive"};

// These positions are the slots f[0] to f[3] in read_window_effects, so reordering them means
// changing the reads there.
constexpr std::array<std::string_view, 4> kFieldNames{"effects", "state", "radius", "color"};

// An empty array is accepted and gives an empty list; repeated effects are kept, in the order
// given.
std::expected<std::vector<WindowEffect>, ConfigError> read_effect_list(const boost::json::value& v) {
  const auto* array = v.if_array();
  if (array == nullptr) return std::unexpected(json_read::invalid_type(v, "an array of window effects"));
  std::vector<WindowEffect> effects;
  effects.reserve(array->size());
  for (std::size_t i = 0; i < array->size(); ++i) {
    auto effect = read_window_effect((*array)[i]);
    // Adds the position to the error, counted from 0: a bad third element is marked "2".
    if (!effect) return std::unexpected(std::move(effect.error()).within(std::to_string(i)));
    effects.push_back(*effect);
  }
  return effects;
}

}  // namespace

std::string_view to_text(WindowEffect effect) { return kEffectNames[static_cast<std::size_t>(effect)]; }

std::expected<WindowEffect, ConfigError> read_window_effect(const boost::json::value& v) {
  return json_read::read_name<WindowEffect>(v, kEffectNames);
}

std::string_view to_text(WindowEffectState state) { return kStateNames[static_cast<std::size_t>(state)]; }

std::expected<WindowEffectState, ConfigError> read_window_effect_state(const boost::json::value& v) {
  return json_read::read_name<WindowEffectState>(v, kStateNames);
}

std::expected<WindowEffectsConfig, ConfigError> read_window_effects(const boost::json::value& v) {
  auto fields = json_read::record_fields(v, kFieldNames, "struct WindowEffectsConfig");
  if (!fields) return std::unexpected(std::move(fields.error()));
  const auto& f = *fields;

  WindowEffectsConfig config;
  // Only this slot is read as required. The three below may be absent, and their results go
  // straight into optional members.
  auto effects = json_read::read_required(f[0], kFieldNames[0], read_effect_list);
  if (!effects) return std::unexpected(std::move(effects.error()));
  config.effects = std::move(*effects);
  auto state = json_read::read_absent_or(f[1], kFieldNames[1], read_window_effect_state);
  if (!state) return std::unexpected(std::move(state.error()));
  config.state = *state;
  // Uses the same reader as the window lengths, so the radius is a number not below 0.
  auto radius = json_read::read_absent_or(f[2], kFieldNames[2], json_read::read_size);
  if (!radius) return std::unexpected(std::move(radius.error()));
  config.radius = *radius;
  auto color = json_read::read_absent_or(f[3], kFieldNames[3], read_color);
  if (!color) return std::unexpected(std::move(color.error()));
  config.color = *color;
  return config;
}

boost::json::value to_json(const WindowEffectsConfig& config) {
  boost::json::array effects;
  effects.reserve(config.effects.size());
  for (const auto effect : config.effects) effects.emplace_back(to_text(effect));
  boost::json::object object;
  object["effects"] = std::move(effects);
  // Both branches are made a JSON value because a text and nullptr have no common type for the
  // conditional operator.
  object["state"] = config.state ? boost::json::value(to_text(*config.state)) : boost::json::value(nullptr);
  object["radius"] = config.radius ? boost::json::value(*config.radius) : boost::json::value(nullptr);
  object["color"] = config.color ? to_json(*config.color) : boost::json::value(nullptr);
  return object;
}

}  // namespace veyra::config
