/*
 * Takes a parsed call from the key check to its handler. The resolver is built before access
 * control and routing, so a refusal, an unknown name or an exception is answered through it.
 * Plugin and application calls differ in how the command name is cut and who handles it, but both
 * are checked for access under the full name.
 */
#include "veyra/app/bridge/dispatch.hpp"

#include "veyra/app/app_manager.hpp"
#include "veyra/ipc/access/access_check.hpp"
#include "veyra/ipc/bridge_text.hpp"

#include <fmt/format.h>

#include <cstdio>
#include <exception>

namespace veyra {
namespace {

constexpr std::size_t kShownKeyBytes = 64;

// Compares every byte whatever the first difference, so that the time taken
// tells nothing about the key.
bool same_key(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  // Differing bits are gathered with OR, so an equal byte further on cannot clear them: 'a'
  // against 'c' leaves 0x02.
  unsigned char diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

std::string command_not_found_text(std::string_view command) {
  return ipc::bridge_text(ipc::BridgeText::CommandNotFound, {command});
}

// A body may have answered, or moved the invoke away, before it throws; reject then does nothing,
// since the responder is taken or the cell pointer is null.
void run_guarded(Invoke& invoke, auto&& body) {
  try {
    body();
  } catch (const std::exception& e) {
    invoke.resolver.reject(std::string_view(e.what()));
  } catch (...) {
    invoke.resolver.reject(ipc::bridge_text(ipc::BridgeText::CommandThrew));
  }
}

}  // namespace

const acl::Origin& OriginCache::classify(std::string_view serialized, const AppManager& manager) {
  // origin_ is tested first because key_ starts empty and would match an empty origin before
  // anything was classified. The returned reference shows this origin only until a different one
  // replaces the value.
  if (origin_ && key_ == serialized) return *origin_;
  std::vector<std::string> schemes;
  for (auto& [scheme, handler] : manager.webview_manager.uri_scheme_protocols()) schemes.push_back(scheme);
  origin_ = acl::classify_origin(serialized, schemes);
  key_ = serialized;
  return *origin_;
}

std::string shown_key(std::string_view received) {
  std::string shown;
  const std::string_view kept = received.substr(0, kShownKeyBytes);
  for (char c : kept) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      shown.push_back('\\');
      shown.push_back(c);
    } else if (b < 0x20 || b >= 0x7F) {
      fmt::format_to(std::back_inserter(shown), "\\x{:02x}", b);
    } else {
      shown.push_back(c);
    }
  }
  // A 70-byte key of plain letters shows its first 64 and then "... (70 bytes)"; the count is of
  // received bytes, not of escaped output.
  if (received.size() > kept.size()) fmt::format_to(std::back_inserter(shown), "... ({} bytes)", received.size());
  return shown;
}

void dispatch_invoke(const Webview& webview, ipc::InvokeRequest request, const acl::Origin& origin,
                     InvokeResolver::Responder responder) {
  AppManager& manager = webview.app_handle().manager();
  // Leaving before the resolver exists keeps this silent towards the page: a resolver destroyed
  // unanswered would reject the call.
  if (!same_key(request.invoke_key, manager.webview_manager.invoke_key)) {
    std::fprintf(stderr, "IPC call with a wrong __VEYRA_INVOKE_KEY__ value received and dropped: \"%s\"\n",
                 shown_key(request.invoke_key).c_str());
    return;
  }

  // `full` stays here: a command may move the invoke (and its resolver) to another thread.
  const std::string full = std::move(request.cmd);
  Invoke invoke{InvokeMessage{webview, {}, std::move(request.body), std::move(request.headers), request.document},
                InvokeResolver(full, std::move(responder)), std::nullopt};
  auto access = acl::check_access(manager.runtime_authority, full, webview.window_label(), webview.label(), origin);
  invoke.acl = std::move(access.entries);

  if (full.starts_with(acl::kPluginPrefix)) {
    const std::string_view rest = std::string_view(full).substr(acl::kPluginPrefix.size());
    // "plugin:window|set_title" gives plugin "window" and command "set_title". Without a bar,
    // substr(0, npos) makes all of the rest the plugin name, and the command is empty.
    const auto bar = rest.find('|');
    const std::string_view plugin = rest.substr(0, bar);
    invoke.message.command = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
    if (!access.passes()) {
      invoke.resolver.reject(acl::refusal_text(full));
      return;
    }
    run_guarded(invoke, [&] {
      if (!manager.plugins().extend_api(plugin, invoke)) {
        invoke.resolver.reject(command_not_found_text(invoke.message.command));
      }
    });
    return;
  }

  invoke.message.command = full;
  if (!access.passes()) {
    invoke.resolver.reject(acl::refusal_text(full));
    return;
  }
  run_guarded(invoke, [&] {
    // An application without a handler is treated like one that does not know the command.
    if (!manager.invoke_handler || !manager.invoke_handler(invoke)) {
      invoke.resolver.reject(command_not_found_text(invoke.message.command));
    }
  });
}

}  // namespace veyra
