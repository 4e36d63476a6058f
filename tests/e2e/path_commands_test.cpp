// The "path" plugin in a product-like shell under the product's own access
// tables: the configured window "main" loads a local page (a scheme the
// application registers) that calls the path commands (its first call carries
// headers and so goes over the "ipc" scheme, the others are small JSON calls
// that it posts), then the same page with connections blocked, whose first
// call fails over the scheme so that every call goes over posted messages,
// then the same page served from 127.0.0.1 (a remote page), which is refused
// every command. Every page reads the separators the plugin's
// script defines. XDG_DATA_HOME is the test's own, set before the start.
//
// The whole sequence runs once per process (AppRun); the cases read its outcome.

#include "app_run.hpp"
#include "page_server.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace veyra::e2e {
namespace {

constexpr const char* kIdentifier = "com.varnholt.quillet.desktop.dev";

constexpr const char* kPathCalls = R"(
(async () => {
  let blocked = 0;
  document.addEventListener('securitypolicyviolation', (e) => { if (e.blockedURI.startsWith('ipc:')) blocked += 1; });
  const internals = window.__VEYRA_INTERNALS__;
  const results = {};
  const run = async (name, command, args, options) => {
    try {
      results[name] = 'answered: ' + JSON.stringify(await internals.invoke('plugin:path|' + command, args, options));
    } catch (e) {
      results[name] = 'rejected: ' + (typeof e === 'string' ? e : String(e));
    }
  };
  const constants = internals.plugins.path;
  results.sep = constants.sep;
  results.delimiter = constants.delimiter;
  const descriptor = Object.getOwnPropertyDescriptor(internals.plugins, 'path');
  results.writable = descriptor.writable;
  internals.plugins.path = { sep: '\\' };
  results['sep after assignment'] = internals.plugins.path.sep;

  // A call with headers goes over the scheme.
  await run('data', 'resolve_directory', { directory: 4 }, { headers: { 'X-Path-Test': 'first' } });
  await run('app data', 'resolve_directory', { directory: 14, path: 'notes.db' });
  await run('resolve', 'resolve', { paths: ['/foo/bar', '/tmp/file', 'baz'] });
  await run('normalize', 'normalize', { path: 'a/./b/../c/' });
  await run('join', 'join', { paths: ['a', 'b/', '../c'] });
  await run('dirname', 'dirname', { path: '/' });
  await run('extname', 'extname', { path: 'archive.tar.gz' });
  await run('basename', 'basename', { path: 'file.txt', ext: '.txt' });
  await run('is_absolute', 'is_absolute', { path: '/a' });
  await run('out of range', 'resolve_directory', { directory: 24 });
  results.blocked = blocked;
  window.report = JSON.stringify(results);
})();
)";

std::string path_page(bool connections_blocked) {
  std::string page = "<!doctype html><html><head><meta charset=\"utf-8\">";
  if (connections_blocked) page += "<meta http-equiv=\"Content-Security-Policy\" content=\"connect-src 'none'\">";
  page += "<title>path</title></head><body><script>";
  page += kPathCalls;
  page += "</script></body></html>";
  return page;
}

const std::string kSchemePage = "testapp://localhost/path.html";
const std::string kMessagePage = "testapp://localhost/path-messages.html";

struct Outcome {
  RunResult run;
  std::filesystem::path data_home;
  boost::json::object scheme;
  boost::json::object message;
  boost::json::object remote;
};

Outcome run_path_pages() {
  Outcome outcome;
  PageServer server({{"/path.html", Page{"text/html; charset=utf-8", path_page(false)}}});
  const std::string remote_url = server.url("/path.html");

  // The product's context, access tables included; only the start page differs.
  AppRun app("veyra-e2e-path");
  outcome.data_home = app.home() / "data";
  app.pages({{"main", kSchemePage}});
  app.builder().register_uri_scheme_protocol(
      "testapp", page_scheme({{kSchemePage, path_page(false)}, {kMessagePage, path_page(true)}}));
  outcome.run = app.run({
      {"the page calling over the scheme reports", app.report("main", kSchemePage, outcome.scheme),
       [&] { app.go_to("main", kMessagePage); }},
      {"the page calling over messages reports", app.report("main", kMessagePage, outcome.message),
       [&] { app.go_to("main", remote_url); }},
      {"the remote page reports", app.report("main", remote_url, outcome.remote), app.close_all()},
  });
  return outcome;
}

class PathPages : public RunOnce<Outcome, run_path_pages> {};

std::string answered(const std::string& text) {
  return "answered: " + boost::json::serialize(boost::json::value(text));
}

TEST_F(PathPages, EveryPageReadsTheSeparatorsItCannotReplace) {
  for (const auto* report : {&outcome().scheme, &outcome().message, &outcome().remote}) {
    EXPECT_EQ(member(*report, "sep"), "/");
    EXPECT_EQ(member(*report, "delimiter"), ":");
    EXPECT_EQ(member(*report, "writable"), "false");
    EXPECT_EQ(member(*report, "sep after assignment"), "/");
  }
}

TEST_F(PathPages, ALocalPageInMainGetsItsAnswersOverBothTransports) {
  const std::string data = outcome().data_home.string();
  const std::pair<std::string, std::string> expected[] = {
      {"data", answered(data)},
      {"app data", answered(data + "/" + kIdentifier + "/notes.db")},
      {"resolve", answered("/tmp/file/baz")},
      {"normalize", answered("a/c/")},
      {"join", answered("a/c")},
      {"dirname", "rejected: path does not have a parent"},
      {"extname", answered("gz")},
      {"basename", answered("file")},
      {"is_absolute", "answered: true"},
      {"out of range",
       "rejected: invalid args `directory` for command `resolve_directory`: invalid value: 24, expected one of: 1, 2, "
       "3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23"},
  };
  for (const auto* report : {&outcome().scheme, &outcome().message}) {
    for (const auto& [name, answer] : expected) EXPECT_EQ(member(*report, name), answer) << name;
  }
  // The first page went over the scheme; the second tried it once, then posted messages.
  EXPECT_EQ(member(outcome().scheme, "blocked"), "0");
  EXPECT_EQ(member(outcome().message, "blocked"), "1");
}

TEST_F(PathPages, ARemotePageIsRefusedEveryCommand) {
  const std::pair<const char*, const char*> calls[] = {
      {"data", "resolve_directory"}, {"app data", "resolve_directory"}, {"out of range", "resolve_directory"},
      {"resolve", "resolve"},        {"normalize", "normalize"},        {"join", "join"},
      {"dirname", "dirname"},        {"extname", "extname"},            {"basename", "basename"},
      {"is_absolute", "is_absolute"},
  };
  for (const auto& [name, command] : calls) {
    EXPECT_EQ(member(outcome().remote, name), fmt::format("rejected: Command plugin:path|{} not allowed by ACL", command))
        << name;
  }
  EXPECT_EQ(member(outcome().remote, "blocked"), "0");
}

TEST_F(PathPages, TheApplicationEndsWithItsWindow) { EXPECT_EQ(outcome().run.status, 0); }

}  // namespace
}  // namespace veyra::e2e
