/*
 * Fills the page script templates with the values of this run and returns each script as text.
 * Plain values go in as JSON and reach the page through JSON.parse, while code and ready-made
 * literals go in as Raw text. The composite script is built from the inside out: its parts are
 * rendered first and then inserted whole into one outer template. The only state kept between
 * calls is the pair of parts that do not depend on the inputs.
 */
#include "veyra/scripts/bootstrap.hpp"

#include "veyra/scripts/bridge_object.js.hpp"
#include "veyra/scripts/composite.js.hpp"
#include "veyra/scripts/core.js.hpp"
#include "veyra/scripts/drag_region.js.hpp"
#include "veyra/scripts/invoke.js.hpp"
#include "veyra/scripts/ipc.js.hpp"
#include "veyra/scripts/metadata.js.hpp"
#include "veyra/scripts/pattern.js.hpp"
#include "veyra/scripts/process_ipc_message_fn.js.hpp"
#include "veyra/scripts/template.hpp"
#include "veyra/scripts/zoom.js.hpp"

#include <boost/json/serialize.hpp>

namespace veyra::scripts {
namespace {

constexpr std::string_view kFetchChannelDataCommand = "plugin:__VEYRA_CHANNEL__|fetch";
// Inserted as code, not as a JSON value, when the composite asks for it.
constexpr std::string_view kFreezePrototype = "Object.freeze(Object.prototype)";

// A script that takes only the OS name.
std::string render_with_os(std::string_view templ, std::string_view os_name) {
  return render(templ, {{"os_name", boost::json::value(os_name)}});
}

}  // namespace

std::string bridge_object_script() { return std::string(kBridgeObjectTemplate); }

std::string invoke_script(std::string_view invoke_key, std::string_view os_name) {
  // The message function is source code and must go in Raw; as JSON it would become a string the
  // page could not call.
  return render(kInvokeTemplate, {
                                     {"invoke_key", boost::json::value(invoke_key)},
                                     {"process_ipc_message_fn", Raw{kProcessIpcMessageFn}},
                                     {"os_name", boost::json::value(os_name)},
                                     {"fetch_channel_data_command", boost::json::value(kFetchChannelDataCommand)},
                                 });
}

std::string metadata_script(std::string_view window_label, std::string_view webview_label) {
  // JSON string literals, written by the JSON writer.
  const std::string window = boost::json::serialize(boost::json::value(window_label));
  const std::string webview = boost::json::serialize(boost::json::value(webview_label));
  // Already quoted and escaped, so Raw puts in a plain literal such as "main" instead of a
  // JSON.parse call. Raw holds only a view, so both strings must outlive the render call.
  return render(kMetadataTemplate, {{"window_label", Raw{window}}, {"webview_label", Raw{webview}}});
}

std::string pattern_script() {
  // The page sees JSON.parse('{"pattern":"brownfield"}').
  return render(kPatternTemplate, {{"pattern", boost::json::object{{"pattern", "brownfield"}}}});
}

std::string ipc_script() { return render(kIpcTemplate, {{"isolation_origin", boost::json::value("")}}); }

std::string core_script(std::string_view os_name, std::string_view protocol_scheme) {
  return render(kCoreTemplate,
                {{"os_name", boost::json::value(os_name)}, {"protocol_scheme", boost::json::value(protocol_scheme)}});
}

std::string composite_script(const CompositeInputs& inputs) {
  // The same for every web view: rendered once.
  static const std::string pattern = pattern_script();
  // Function-local statics are initialized once, even if several threads arrive together. The core
  // script stays outside them because it varies with the OS name and the scheme.
  static const std::string ipc = ipc_script();
  const std::string core = core_script(inputs.os_name, inputs.protocol_scheme);
  // The parts must be fully rendered by now: inserted text is not scanned again, so a placeholder
  // left inside one would reach the page unchanged.
  return render(kCompositeTemplate, {
                                        {"freeze_prototype", Raw{inputs.freeze_prototype ? kFreezePrototype : ""}},
                                        {"pattern_script", Raw{pattern}},
                                        {"ipc_script", Raw{ipc}},
                                        {"core_script", Raw{core}},
                                        {"event_initialization_script", Raw{inputs.event_initialization_script}},
                                    });
}

std::string wrap_plugin_script(std::string_view script) {
  std::string out;
  // The wrapper adds 21 characters, so 32 spare bytes avoid a second allocation.
  out.reserve(script.size() + 32);
  out += "(function () { ";
  out += script;
  out += " })();";
  return out;
}

std::string drag_region_script(std::string_view os_name) { return render_with_os(kDragRegionTemplate, os_name); }
std::string zoom_script(std::string_view os_name) { return render_with_os(kZoomTemplate, os_name); }

}  // namespace veyra::scripts
