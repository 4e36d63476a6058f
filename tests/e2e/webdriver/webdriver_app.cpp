// A small application for the WebDriver session test, built like the product
// (the app layer on the GTK facility) but named "Veyra WebDriver Probe" 2.5.7.
// Its one window loads the page given as --page=URL; its "app" scheme answers
// a POST with "echo:" and the body. When the event loop ends it writes the exit
// status to the file given as --status-file=PATH and exits with it.
//
// Automation follows the environment (VEYRA_WEBVIEW_AUTOMATION=true), as in the
// product; WebKitWebDriver starts it with the session's arguments.

#include "tovenmark/context.hpp"
#include "veyra/app/builder.hpp"
#include "veyra/app/run.hpp"
#include "veyra/core/fatal.hpp"
#include "veyra/facility/gtk/gtk_facility.hpp"
#include "veyra/runtime/window_builder.hpp"

#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

namespace {

struct Arguments {
  std::string page;
  std::filesystem::path status_file;
};

Arguments parse(int argc, char** argv) {
  Arguments out;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.starts_with("--page=")) out.page = arg.substr(7);
    if (arg.starts_with("--status-file=")) out.status_file = arg.substr(14);
  }
  if (out.page.empty() || out.status_file.empty()) {
    veyra::fatal::stop("usage: veyra_webdriver_app --page=URL --status-file=PATH");
  }
  return out;
}

veyra::Context probe_context(std::unique_ptr<veyra::EmbeddedAssets> assets) {
  auto context = tovenmark::make_context(std::move(assets));
  context.config.app.windows.clear();  // the set-up hook opens the one window
  context.package_info.name = "Veyra WebDriver Probe";
  context.package_info.version = veyra::config::SemVer{.major = 2, .minor = 5, .patch = 7};
  return context;
}

veyra::facility::HttpResponse answer(const veyra::facility::HttpRequest& request) {
  veyra::facility::HttpResponse response;
  response.headers = {{"Content-Type", "text/plain"},
                      {"Veyra-Response", "ok"},
                      {"Access-Control-Allow-Origin", "*"},
                      {"Access-Control-Expose-Headers", "Veyra-Response"}};
  if (request.method != "POST") {
    response.status = 405;
    return response;
  }
  response.status = 200;
  constexpr std::string_view prefix = "echo:";
  response.body.assign(prefix.begin(), prefix.end());
  response.body.insert(response.body.end(), request.body.begin(), request.body.end());
  return response;
}

std::expected<void, veyra::Error> open_window(veyra::App& app, const std::string& page) {
  veyra::config::WindowConfig config;
  config.label = "main";
  config.title = "WebDriver probe";
  auto pending = veyra::runtime::PendingWindow::create(veyra::runtime::WindowBuilderWrapper::from_config(config),
                                                       config.label);
  if (!pending) return std::unexpected(veyra::Error(pending.error()));
  veyra::runtime::PendingWebview webview;
  webview.webview_attributes = veyra::runtime::WebviewAttributes::from_config(config);
  webview.label = config.label;
  webview.url = page;
  webview.register_uri_scheme_protocol(
      "app", [](std::string_view, veyra::facility::HttpRequest request, veyra::runtime::UriSchemeResponder responder) {
        std::move(responder).respond(answer(request));
      });
  pending->webview = std::move(webview);
  auto created = app.handle().runtime().create_window(std::move(*pending));
  if (!created) return std::unexpected(veyra::Error(created.error()));
  return {};
}

// Written whole, then renamed, so that a reader never sees a partial file.
void write_status(const std::filesystem::path& file, int status) {
  const auto partial = std::filesystem::path(file).concat(".partial");
  std::ofstream(partial) << status << '\n';
  std::filesystem::rename(partial, file);
}

}  // namespace

int main(int argc, char** argv) {
  namespace gtk = veyra::facility::gtk;
  const auto args = parse(argc, argv);
  auto created = gtk::GtkFacility::create("com.veyra.webdriver-probe");
  if (!created) veyra::fatal::stop(fmt::format("error while running veyra application: {}", created.error()));
  auto facility = std::move(*created);

  veyra::Builder builder(facility->os_name());
  builder.setup([page = args.page](veyra::App& app) { return open_window(app, page); });
  auto context = veyra::build_context_on_its_thread(tovenmark::assets(), probe_context);
  auto app = std::move(builder).build(std::move(context), *facility);
  if (!app) veyra::fatal::stop(fmt::format("error while running veyra application: {}", app.error().text()));
  const int status = app->run_return([](const veyra::AppHandle&, veyra::RunEvent&) {});
  write_status(args.status_file, status);
  std::exit(status);
}
