#include "veyra/facility/gtk/gtk_browsing_context.hpp"

#include "veyra/core/thread_check.hpp"
#include "veyra/facility/gtk/gtk_download.hpp"
#include "veyra/facility/gtk/gtk_scheme.hpp"
#include "veyra/facility/gtk/spelling_languages.hpp"
#include "veyra/facility/gtk/web_extension/script_message_wire.hpp"
#include "veyra/facility/gtk/web_extension_location.hpp"

namespace veyra::facility::gtk {
namespace {

// Each new web process gets the channel names registered by then.
void on_initialize_web_extensions(WebKitWebContext* context, gpointer channels) {
  GVariantBuilder names;
  g_variant_builder_init(&names, G_VARIANT_TYPE(wire::kChannelsType));
  for (const auto& name : *static_cast<const std::set<std::string>*>(channels)) {
    g_variant_builder_add(&names, "s", name.c_str());
  }
  webkit_web_context_set_web_extensions_initialization_user_data(context, g_variant_builder_end(&names));
}

}  // namespace

GtkBrowsingContext::GtkBrowsingContext(std::optional<std::filesystem::path> data_directory, bool ephemeral,
                                       bool allows_automation, const std::filesystem::path& default_data,
                                       const std::filesystem::path& default_cache) {
  VEYRA_ASSERT_MAIN_THREAD();
  if (ephemeral) {
    manager_.reset(webkit_website_data_manager_new_ephemeral());
  } else {
    const auto data = data_directory.value_or(default_data);
    const auto cache = data_directory.value_or(default_cache);
    manager_.reset(webkit_website_data_manager_new("base-data-directory", data.c_str(), "base-cache-directory",
                                                   cache.c_str(), nullptr));
  }
  context_.reset(webkit_web_context_new_with_website_data_manager(manager_.get()));
  if (!ephemeral) {
    // Without persistent storage cookies are lost on restart, even with a data directory.
    const auto cookies = data_directory.value_or(default_data) / "cookies.sqlite";
    webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(manager_.get()),
                                                 cookies.c_str(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  }
  if (allows_automation) webkit_web_context_set_automation_allowed(context_.get(), TRUE);
  // Posted messages travel only through our extension; without it no channel works.
  if (const auto& extensions = web_extensions_directory()) {
    webkit_web_context_set_web_extensions_directory(context_.get(), extensions->c_str());
    connect(context_.get(), "initialize-web-extensions", &on_initialize_web_extensions, &channels_);
  }
  route_downloads(context_.get());
  enable_spell_checking(context_.get());
}

GtkBrowsingContext::~GtkBrowsingContext() { g_signal_handlers_disconnect_by_data(context_.get(), &channels_); }

void GtkBrowsingContext::register_channel(const std::string& channel) {
  VEYRA_ASSERT_MAIN_THREAD();
  if (!channel.empty()) channels_.insert(channel);
}

void GtkBrowsingContext::register_scheme(const std::string& scheme, bool local) {
  VEYRA_ASSERT_MAIN_THREAD();
  if (!schemes_.insert(scheme).second) return;
  auto* security = webkit_web_context_get_security_manager(context_.get());
  // Secure, so that https pages may reach it (otherwise WebKit blocks it as mixed content).
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  // Local: WebKit then refuses a remote page's fetch, frame and navigation to
  // it before our handler runs (custom schemes get no preflight, so without
  // this the handler would run for any page).
  if (local) webkit_security_manager_register_uri_scheme_as_local(security, scheme.c_str());
  webkit_web_context_register_uri_scheme(context_.get(), scheme.c_str(), &route_scheme_request, nullptr, nullptr);
}

bool GtkBrowsingContext::use_proxy(const std::optional<ProxyEndpoint>& proxy) {
  VEYRA_ASSERT_MAIN_THREAD();
  if (proxy_) return *proxy_ == proxy;
  proxy_ = proxy;
  if (!proxy) return true;
  const std::string scheme = proxy->kind == ProxyEndpoint::Kind::Socks5 ? "socks5" : "http";
  const std::string url = scheme + "://" + proxy->host + (proxy->port.empty() ? "" : ":" + proxy->port);
  auto* settings = webkit_network_proxy_settings_new(url.c_str(), nullptr);
  webkit_website_data_manager_set_network_proxy_settings(manager_.get(), WEBKIT_NETWORK_PROXY_MODE_CUSTOM, settings);
  webkit_network_proxy_settings_free(settings);
  return true;
}

void GtkBrowsingContext::ignore_tls_errors() {
  webkit_website_data_manager_set_tls_errors_policy(manager_.get(), WEBKIT_TLS_ERRORS_POLICY_IGNORE);
}

}  // namespace veyra::facility::gtk
