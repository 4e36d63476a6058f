#include "veyra/runtime/create_webview.hpp"

#include "veyra/core/log.hpp"
#include "veyra/core/thread_check.hpp"
#include "veyra/runtime/proxy_url.hpp"
#include "veyra/runtime/scheme_rules.hpp"
#include "veyra/runtime/webview_bridges.hpp"
#include "veyra/scripts/ipc_post_message.js.hpp"

#include <cstdlib>
#include <string_view>

namespace veyra::runtime {
namespace {

constexpr std::string_view kTarget = "veyra::runtime::webview";

facility::WebviewSettings settings_of(const WebviewAttributes& a) {
  facility::WebviewSettings s;
  s.user_agent = a.user_agent;
  s.incognito = a.incognito;
  s.transparent = a.transparent;
  s.focused = a.focus;
  s.accept_first_mouse = a.accept_first_mouse;
  s.clipboard = a.clipboard;
  s.zoom_hotkeys_enabled = a.zoom_hotkeys_enabled;
  s.javascript_disabled = a.javascript_disabled;
  s.allow_link_preview = a.allow_link_preview;
  s.general_autofill_enabled = a.general_autofill_enabled;
  s.devtools = a.devtools;
  s.background_color = a.background_color;
  s.background_throttling = a.background_throttling;
  s.data_store_identifier = a.data_store_identifier;
  s.traffic_light_position = a.traffic_light_position;
  return s;
}

}  // namespace

bool automation_enabled() {
  const char* value = std::getenv(kAutomationVariable);
  return value != nullptr && std::string_view(value) == "true";
}

std::expected<WebviewWrapper, Error> create_webview(facility::Facility& facility, facility::Window& window,
                                                    std::shared_ptr<WindowIdCell> window_id, WebviewId webview_id,
                                                    const RuntimeContext& context, PendingWebview pending,
                                                    WebviewKind kind) {
  VEYRA_ASSERT_MAIN_THREAD();
  auto& attributes = pending.webview_attributes;
  // A missing engine is only warned about: creation may still succeed.
  if (!context.webview_runtime_installed()) {
    log::warn(kTarget, "WebKit webview runtime not found, attempting to create webview anyway.");
  }
  // The browsing contexts, one per data directory, held while this web view joins one.
  auto store = context.web_contexts();
  // A context given up because this view failed; dropped after the lock.
  std::shared_ptr<facility::BrowsingContext> given_up;
  std::unique_lock store_lock(store->mutex);
  // Automation sessions ask for it through the environment.
  const bool automation = automation_enabled();
  // The browsing context of the data directory: shared when it exists, made otherwise.
  auto& web_context = store->contexts[attributes.data_directory];
  if (web_context.context) {
    web_context.labels.insert(pending.label);
  } else {
    web_context.context = facility.create_browsing_context(
        facility::BrowsingContextOptions{.data_directory = attributes.data_directory, .allows_automation = automation});
    web_context.labels = {pending.label};
    web_context.schemes.clear();
  }
  // A view that is not made must not hold the context.
  auto fail = [&](Error error) -> std::expected<WebviewWrapper, Error> {
    web_context.labels.erase(pending.label);
    if (web_context.labels.empty()) {
      given_up = std::move(web_context.context);
      store->contexts.erase(attributes.data_directory);
    }
    return std::unexpected(std::move(error));
  };
  // The description the facility builds the view from.
  facility::WebviewDescription d;
  d.context = web_context.context;
  d.automation = automation;
  d.placement = kind == WebviewKind::Content ? facility::WebviewPlacement::Content : facility::WebviewPlacement::Child;
  // The start URL; about:blank starts an empty view.
  if (pending.url != "about:blank") d.url = pending.url;
  // Settings.
  d.platform_configuration = attributes.webview_configuration;
  d.settings = settings_of(attributes);

  // The document the view shows: stamped once now, again at every commit.
  auto document = std::make_shared<DocumentCell>();
  BridgeTarget target{WeakRuntimeContext(context), window_id, webview_id, pending.label, document};
  // Engine callbacks, each through its bridge: drags, navigation, new windows, titles.
  if (attributes.drag_drop_handler_enabled) d.callbacks.drag = drag_drop_bridge(target, kind);
  if (pending.navigation_handler) {
    d.callbacks.navigation = navigation_bridge(std::move(pending.navigation_handler), document);
  }
  if (pending.new_window_handler) {
    d.callbacks.new_window = new_window_bridge(std::move(pending.new_window_handler), WeakRuntimeContext(context));
  }
  if (pending.document_title_changed_handler) {
    d.callbacks.title_changed =
        title_bridge(std::move(pending.document_title_changed_handler), WeakRuntimeContext(context));
  }
  // A child view's bounds, and its share of the content view when it follows resizes.
  std::optional<WebviewBounds> ratios;
  if (attributes.bounds) {
    const double scale = checked_scale_factor(window.scale_factor());
    facility::LogicalRect rect{to_logical(attributes.bounds->position, scale), to_logical(attributes.bounds->size, scale)};
    d.bounds = rect;
    if (attributes.auto_resize) {
      const auto content = window.content_size();
      ratios = WebviewBounds{
          static_cast<float>(rect.position.x / content.width), static_cast<float>(rect.position.y / content.height),
          static_cast<float>(rect.size.width / content.width), static_cast<float>(rect.size.height / content.height)};
    }
  }
  // Downloads and page loads.
  if (pending.download_handler) {
    d.callbacks.download_started = download_started_bridge(pending.download_handler, facility);
    d.callbacks.download_finished = download_finished_bridge(pending.download_handler, WeakRuntimeContext(context));
  }
  auto eval_queue = std::make_shared<EvalQueue>();
  d.callbacks.load = page_load_bridge(std::move(pending.on_page_load_handler),
                                      std::move(pending.on_document_commit_handler), WeakRuntimeContext(context),
                                      eval_queue, document);
  // A page of the application's own where the network failed the page.
  std::shared_ptr<OfflinePage> offline_page;
  if (pending.offline_page) {
    offline_page = std::make_shared<OfflinePage>(std::move(pending.offline_page), pending.url);
    install_offline_page(d.callbacks, offline_page);
  }
  // The proxy.
  if (attributes.proxy_url) {
    auto proxy = parse_proxy_url(*attributes.proxy_url);
    if (!proxy) return fail(std::move(proxy.error()));
    d.proxy = std::move(*proxy);
  }
  // The end of the web content process.
  d.callbacks.content_process_terminated =
      content_process_terminated_bridge(std::move(pending.on_web_content_process_terminate_handler),
                                        std::move(pending.crash_page), target);
  // The IPC bridge; its own script comes first of all, in the main frame only.
  d.message_channel = "ipc";
  d.max_message = kMaxRequestBody;
  d.callbacks.script_message = ipc_bridge(std::move(pending.ipc_handler), target);
  d.scripts.push_back(InitializationScript{std::string(scripts::kIpcPostMessageScript), true});
  // The application's initialization scripts, in order.
  for (auto& script : attributes.initialization_scripts) d.scripts.push_back(std::move(script));
  // Custom schemes.
  for (auto& [scheme, handler] : pending.uri_scheme_protocols) {
    web_context.schemes.insert(scheme);
    auto& bridge = d.schemes.emplace_back(scheme_bridge(scheme, std::move(handler), target));
    bridge.max_body = kMaxRequestBody;
    bridge.too_large = body_too_large_response();
    bridge.over_budget = bodies_in_flight_response();
  }
  d.body_budget = std::make_shared<facility::BodyBudget>(kMaxBodiesInFlight);
  // The native view.
  auto built = facility.create_webview(window, std::move(d));
  if (!built) return fail(Error(ErrorKind::CreateWebview, std::move(built.error())));
  // The runtime's record of it.
  eval_queue->view = built->get();
  if (offline_page) offline_page->attach(built->get());
  WebviewWrapper wrapper;
  wrapper.label = pending.label;
  wrapper.id = webview_id;
  wrapper.context_key = automation ? WebContextKey() : attributes.data_directory;
  wrapper.inner = std::make_shared<NativeWebview>(std::move(*built), store, wrapper.context_key, pending.label);
  wrapper.context_store = store;
  wrapper.bounds->value = ratios;
  wrapper.eval_queue = std::move(eval_queue);
  wrapper.document = std::move(document);
  wrapper.window_id = std::move(window_id);
  return wrapper;
}

}  // namespace veyra::runtime
