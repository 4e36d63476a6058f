#pragma once
// What the web process extension and the UI process agree on: the name of the
// message a frame's post becomes, the layout of its parameters, and the layout
// of the extension's initialization data. Plain constants, no toolkit headers.

namespace veyra::facility::gtk::wire {

// The user message sent to the view for each string a frame posts.
inline constexpr const char* kScriptMessageName = "veyra.script-message";
// Its parameters: (channel, frame URL, frame origin, is the main frame,
// posted text). The text is UTF-8 bytes with their length, so that a U+0000
// inside it travels like any other character.
inline constexpr const char* kScriptMessageType = "(sssbay)";
// The initialization data: the channels the frames get, each a name and the
// longest text in bytes of UTF-8 a frame may post on it.
inline constexpr const char* kChannelsType = "a(st)";
inline constexpr const char* kChannelType = "(st)";

}  // namespace veyra::facility::gtk::wire
