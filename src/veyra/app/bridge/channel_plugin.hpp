#pragma once
// The channel plugin: its one command, "fetch", hands a page the channel
// message stored for it under the id in the "Veyra-Channel-Id" header. Access
// control does not check it; the data answers only to the web view it was
// stored for.

#include "veyra/app/plugin/plugin.hpp"

#include <memory>
#include <string_view>

namespace veyra {

inline constexpr std::string_view kChannelPluginName = "__VEYRA_CHANNEL__";

std::unique_ptr<Plugin> make_channel_plugin();

}  // namespace veyra
