// The page side of the bridge, tested where it runs: a page served from
// 127.0.0.1 receives the bridge's scripts in their order, talks to a fake
// host (a recording "ipc" scheme and a recording message channel) and
// reports a table of JavaScript cases (bootstrap_scripts_page.js).

#include "page_server.hpp"
#include "shell_fixture.hpp"
#include "veyra/e2e/bootstrap_scripts_page.js.hpp"
#include "veyra/runtime/uri_scheme_responder.hpp"
#include "veyra/scripts/bootstrap.hpp"

#include <boost/json.hpp>

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

namespace veyra::e2e {
namespace {

namespace re = runtime::run_event;
namespace json = boost::json;

// A key of the invoke key's form (20 characters of the Z85 alphabet).
constexpr std::string_view kKey = "a1B2.c3D4-e5F6:g7H8+";
constexpr std::string_view kWindowLabel = "main\"'";
// A label carrying quotes, a backslash, control characters and a placeholder.
constexpr std::string_view kWebviewLabel = "we\"b\\view'\n__RAW_webview_label__\x01";

std::string percent_decoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::optional<std::string> header(const facility::HttpHeaders& headers, std::string_view name) {
  for (const auto& [n, v] : headers) {
    if (std::ranges::equal(n, name, [](char a, char b) { return std::tolower(a) == std::tolower(b); })) return v;
  }
  return std::nullopt;
}

json::value bytes_value(const std::vector<std::uint8_t>& bytes) {
  json::array out;
  for (auto b : bytes) out.emplace_back(b);
  return out;
}

std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

// The page sends payloads nested as deep as the product's reader allows.
json::value parse_deep(std::string_view text) {
  json::parse_options options;
  options.max_depth = 256;
  boost::system::error_code ec;
  auto value = json::parse(text, ec, {}, options);
  // Unpaired surrogates are JSON the reader refuses.
  return ec ? json::value("(unreadable)") : value;
}

struct Report {
  std::vector<std::tuple<std::string, bool, std::string>> results;  // name, passed, detail
  std::string dump;  // every text the page could reach on the bridge
};

// The fake host: answers calls over both transports and remembers them.
struct FakeHost {
  json::array calls;  // {cmd, body} since the last "plugin:test|seen"
  std::vector<std::string> scheme_keys;
  std::vector<std::string> posts;
  int scheme_requests = 0;

  // The answer to a call: whether it succeeds, and its value.
  std::pair<bool, json::value> answer(const std::string& cmd, json::object echo) {
    if (cmd == "plugin:test|seen") {
      json::value seen = std::move(calls);
      calls = {};
      return {true, std::move(seen)};
    }
    calls.push_back(json::object{{"cmd", cmd}, {"body", echo["body"]}});
    if (cmd == "plugin:test|reject") return {false, "refused"};
    return {true, std::move(echo)};
  }

  facility::HttpResponse on_scheme(const facility::HttpRequest& request) {
    facility::HttpResponse response;
    response.headers = {{"Access-Control-Allow-Origin", "*"}, {"Access-Control-Expose-Headers", "Veyra-Response"}};
    if (request.method == "OPTIONS") return response;
    ++scheme_requests;
    const std::string prefix = "ipc://localhost/";
    const std::string cmd = percent_decoded(std::string_view(request.uri).substr(prefix.size()));
    const std::string type = header(request.headers, "Content-Type").value_or("");
    scheme_keys.push_back(header(request.headers, "Veyra-Invoke-Key").value_or("(none)"));
    json::object echo{{"transport", "scheme"},
                      {"method", request.method},
                      {"url", request.uri},
                      {"cmd", cmd},
                      {"contentType", type},
                      {"callback", header(request.headers, "Veyra-Callback").value_or("")},
                      {"error", header(request.headers, "Veyra-Error").value_or("")},
                      {"origin", header(request.headers, "Origin").value_or("")},
                      {"keyMatches", header(request.headers, "Veyra-Invoke-Key") == kKey}};
    if (type == "application/json") {
      echo["body"] = request.body.empty() ? json::value(json::object{})
                                          : parse_deep(std::string_view(
                                                reinterpret_cast<const char*>(request.body.data()), request.body.size()));
    } else {
      echo["body"] = bytes_value(request.body);
    }
    if (auto test = header(request.headers, "X-Test")) echo["xTest"] = *test;
    auto set = [&](std::string_view content_type, std::string_view verdict, std::vector<std::uint8_t> body) {
      response.headers.emplace_back("Content-Type", content_type);
      response.headers.emplace_back("Veyra-Response", verdict);
      response.body = std::move(body);
      return response;
    };
    if (cmd == "plugin:test|text") return set("text/plain", "ok", bytes_of("hello, page"));
    if (cmd == "plugin:test|bytes") return set("application/octet-stream", "ok", {9, 0, 255});
    if (cmd == "plugin:test|json-list") return set("application/json, text/plain", "ok", bytes_of("{\"listed\":true}"));
    auto [ok, value] = answer(cmd, std::move(echo));
    return set("application/json", ok ? "ok" : "error", bytes_of(json::serialize(value)));
  }

  // The script that answers a posted call, or nothing for a report.
  std::optional<std::string> on_post(const runtime::IpcRequest& request, std::optional<Report>& report) {
    if (request.body.starts_with("report:")) {
      const auto parsed = json::parse(std::string_view(request.body).substr(7)).as_object();
      Report r;
      for (const auto& row : parsed.at("results").as_array()) {
        const auto& o = row.as_object();
        r.results.emplace_back(json::value_to<std::string>(o.at("name")), o.at("ok").as_bool(),
                               o.contains("detail") ? json::value_to<std::string>(o.at("detail")) : "");
      }
      r.dump = json::value_to<std::string>(parsed.at("dump"));
      report = std::move(r);
      return std::nullopt;
    }
    posts.push_back(request.body);
    auto message = parse_deep(request.body).as_object();
    const std::string cmd = json::value_to<std::string>(message.at("cmd"));
    json::object echo{{"transport", "message"},
                      {"cmd", cmd},
                      {"frameUrl", request.uri},
                      {"options", message["options"]},
                      {"body", message["payload"]},
                      {"keyMatches", message["__VEYRA_INVOKE_KEY__"] == json::value(kKey)}};
    auto [ok, value] = answer(cmd, std::move(echo));
    const auto id = message.at(ok ? "callback" : "error").as_int64();
    return "window.__VEYRA_INTERNALS__.runCallback(" + std::to_string(id) + ", " + json::serialize(value) + ")";
  }
};

std::string page_html(std::string_view page) {
  return "<!doctype html><html><head><meta charset='utf-8'><script>const PAGE = '" + std::string(page) +
         "';</script></head><body><script>" + std::string(kBootstrapScriptsPage) + "</script></body></html>";
}

class BootstrapScripts : public ShellTest {
 protected:
  // Serves the page, builds its web view with `scripts` and runs the loop
  // until the page reports.
  std::optional<Report> run_page(std::string_view page, std::vector<std::string> list) {
    PageServer server({{"/", {"text/html", page_html(page)}}});
    std::optional<Report> report;
    const guint watchdog = g_timeout_add_seconds(
        45, +[](gpointer self) {
          static_cast<BootstrapScripts*>(self)->exit(2);
          return G_SOURCE_REMOVE;
        },
        this);
    bool fired = false;
    const int status = run([&](runtime::RunEvent& event) {
      if (!std::holds_alternative<re::Ready>(event)) return;
      runtime::PendingWebview p;
      p.label = "main";
      p.url = server.url("/");
      for (auto& s : list) p.webview_attributes.initialization_scripts.push_back({std::move(s), true});
      p.register_uri_scheme_protocol(
          "ipc", [this](std::string_view, facility::HttpRequest request, runtime::UriSchemeResponder responder) {
            // A call that fails in transport: the request is dropped unanswered.
            if (request.uri == "ipc://localhost/plugin%3Atest%7Cfail") {
              ++host.scheme_requests;
              return;
            }
            std::move(responder).respond(host.on_scheme(request));
          });
      p.ipc_handler = [this, &report](runtime::DetachedWebview webview, runtime::IpcRequest request) {
        if (auto script = host.on_post(request, report)) {
          (void)webview.dispatcher.eval_script(std::move(*script));
        } else {
          exit(0);
        }
      };
      config::WindowConfig config;
      config.label = "main";
      config.width = 400;
      config.height = 300;
      (void)create_window(config, std::move(p));
      fired = true;
    });
    if (status != 2) g_source_remove(watchdog);
    EXPECT_TRUE(fired);
    EXPECT_EQ(status, 0) << "the page did not report in time";
    return report;
  }

  // Every case passed, and the page could reach no copy of the key.
  void expect_all_passed(const std::optional<Report>& report, std::size_t at_least) {
    ASSERT_TRUE(report.has_value());
    EXPECT_GE(report->results.size(), at_least);
    for (const auto& [name, passed, detail] : report->results) EXPECT_TRUE(passed) << name << "\n" << detail;
    EXPECT_FALSE(report->dump.empty());
    EXPECT_EQ(report->dump.find(kKey), std::string::npos) << "the key was reachable from the page";
  }

  FakeHost host;
};

// The order pages receive the bridge in; the path and event plugins' scripts
// would sit between the composite and the window plugin's.
std::vector<std::string> assembled(std::string_view os, bool freeze) {
  return {
      scripts::bridge_object_script(),
      scripts::invoke_script(kKey, os),
      scripts::metadata_script(kWindowLabel, kWebviewLabel),
      scripts::composite_script({.freeze_prototype = freeze, .os_name = os, .protocol_scheme = "http", .event_initialization_script = ""}),
      scripts::wrap_plugin_script(scripts::drag_region_script(os)),
      scripts::zoom_script(os),
  };
}

TEST_F(BootstrapScripts, OnLinuxEveryCaseOfThePageTablePasses) {
  auto list = assembled("linux", false);
  // The IPC script as text, for the cases that load it under other patterns.
  list.insert(list.end() - 1, "window.__ipcScriptText = " + json::serialize(json::value(scripts::ipc_script())) + ";");
  const auto report = run_page("linux", std::move(list));
  expect_all_passed(report, 20);
  // The host got the key with every call, over the scheme and in every post.
  EXPECT_FALSE(host.scheme_keys.empty());
  for (const auto& key : host.scheme_keys) EXPECT_EQ(key, kKey);
  EXPECT_FALSE(host.posts.empty());
  for (const auto& post : host.posts) {
    EXPECT_NE(post.find("\"__VEYRA_INVOKE_KEY__\":\"" + std::string(kKey) + "\"}"), std::string::npos) << post;
  }
}

TEST_F(BootstrapScripts, OnMacosWithAFrozenPrototypeTheMacosBranchesRun) {
  expect_all_passed(run_page("macos", assembled("macos", true)), 3);
}

TEST_F(BootstrapScripts, CallsMadeBeforeIpcExistsAreSentInOrderOnceItDoes) {
  // The core script without the pattern and IPC scripts; the page installs
  // those later through `__installIpc`.
  std::vector<std::string> list = {
      scripts::bridge_object_script(),
      scripts::invoke_script(kKey, "linux"),
      scripts::metadata_script(kWindowLabel, kWebviewLabel),
      scripts::core_script("linux", "http"),
      "window.__installIpc = function () {\n" + scripts::pattern_script() + ";\n" + scripts::ipc_script() + "\n};",
  };
  expect_all_passed(run_page("queue", std::move(list)), 1);
}

}  // namespace
}  // namespace veyra::e2e
