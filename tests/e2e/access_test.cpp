// Who may call a command, decided in a product-like shell under the product's
// own access tables: the configured windows "main" and "second" both load the
// same local page (a scheme the application registers). Each page asks for
// "plugin:app|version" itself, then makes four frames that ask again by hand,
// over the "ipc" scheme and over a posted message: a sandboxed frame written
// inline, a sandboxed frame of a local URL, a frame of that URL with its own
// origin, and a blob: frame the page made. The frames get no bridge scripts,
// so the test writes the invoke key into their text: these calls are refused
// for where they come from, never for a missing key.
//
// The whole sequence runs once per process (AppRun); the cases read its outcome.

#include "app_run.hpp"

#include <gtest/gtest.h>

#include <string>

namespace veyra::e2e {
namespace {

// A frame: once its parent sends it the two callback ids, it asks over the
// scheme (answering its parent with what came back) and posts the same call.
constexpr const char* kFrameScript = R"(
window.addEventListener('message', (event) => {
  const { name, answered, rejected } = event.data;
  fetch('ipc://localhost/plugin%3Aapp%7Cversion', {
    method: 'POST',
    headers: {
      'Content-Type': 'application/json', 'Veyra-Callback': String(answered), 'Veyra-Error': String(rejected),
      'Veyra-Invoke-Key': __KEY__,
    },
    body: '{}',
  }).then(async (r) => r.headers.get('Veyra-Response') + ' ' + await r.text(), (e) => 'failed: ' + e)
    .then((scheme) => window.parent.postMessage({ name, scheme }, '*'));
  window.webkit.messageHandlers.ipc.postMessage(JSON.stringify({
    cmd: 'plugin:app|version', callback: answered, error: rejected, payload: {}, __VEYRA_INVOKE_KEY__: __KEY__,
  }));
});
)";

constexpr const char* kPageScript = R"(
(async () => {
  const internals = window.__VEYRA_INTERNALS__;
  const results = {};
  try {
    results.page = 'answered: ' + JSON.stringify(await internals.invoke('plugin:app|version'));
  } catch (e) {
    results.page = 'rejected: ' + e;
  }
  // One frame: its scheme answer comes back as a message, its posted call's
  // answer through the callbacks of this page (answers always run in the main frame).
  const frame = (name, setUp) => new Promise((resolve) => {
    const seen = { scheme: '<none>', message: '<none>' };
    let left = 2;
    const settle = () => { if (--left === 0) resolve(seen.scheme + ' | ' + seen.message); };
    const answered = internals.transformCallback((v) => { seen.message = 'ok ' + JSON.stringify(v); settle(); }, true);
    const rejected = internals.transformCallback((e) => { seen.message = 'error ' + JSON.stringify(e); settle(); }, true);
    window.addEventListener('message', (event) => {
      if (!event.data || event.data.name !== name) return;
      seen.scheme = event.data.scheme;
      settle();
    });
    setTimeout(() => resolve(seen.scheme + ' | ' + seen.message + ' (timed out)'), 10000);
    const f = document.createElement('iframe');
    setUp(f);
    f.onload = () => f.contentWindow.postMessage({ name, answered, rejected }, '*');
    document.body.appendChild(f);
  });
  const frameHtml = '<!doctype html><html><body><script>' + FRAME_SCRIPT + '<\/script></body></html>';
  results['sandboxed srcdoc'] = await frame('sandboxed srcdoc', (f) => {
    f.sandbox = 'allow-scripts';
    f.srcdoc = frameHtml;
  });
  results['sandboxed local url'] = await frame('sandboxed local url', (f) => {
    f.sandbox = 'allow-scripts';
    f.src = '/frame.html';
  });
  results['same origin'] = await frame('same origin', (f) => { f.src = '/frame.html'; });
  results.blob = await frame('blob', (f) => {
    f.src = URL.createObjectURL(new Blob([frameHtml], { type: 'text/html' }));
  });
  window.report = JSON.stringify(results);
})();
)";

const std::string kPage = "testapp://localhost/access.html";
const std::string kFrame = "testapp://localhost/frame.html";

std::string replaced(std::string text, std::string_view marker, std::string_view by) {
  for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker, at + by.size())) {
    text.replace(at, marker.size(), by);
  }
  return text;
}

std::string html(std::string_view script) {
  return "<!doctype html><html><head><meta charset=\"utf-8\"></head><body><script>" + std::string(script) +
         "</script></body></html>";
}

struct Outcome {
  RunResult run;
  boost::json::object main;
  boost::json::object second;
};

Outcome run_access_pages() {
  Outcome outcome;
  // The product's context, access tables included; two windows on the local page.
  AppRun app("veyra-e2e-access");
  app.pages({{"main", kPage}, {"second", kPage}});

  // The pages carry the invoke key, known once the builder exists.
  const std::string key = boost::json::serialize(boost::json::value(app.builder().invoke_key()));
  const std::string frame_script = replaced(kFrameScript, "__KEY__", key);
  const std::string page_script =
      replaced(kPageScript, "FRAME_SCRIPT", boost::json::serialize(boost::json::value(frame_script)));
  app.builder().register_uri_scheme_protocol("testapp",
                                             page_scheme({{kPage, html(page_script)}, {kFrame, html(frame_script)}}));
  outcome.run = app.run(
      {
          {"the page in \"main\" reports", app.report("main", kPage, outcome.main)},
          {"the page in \"second\" reports", app.report("second", kPage, outcome.second), app.close_all()},
      },
      std::chrono::seconds(60));  // generous: the machine may be busy
  return outcome;
}

class AccessPages : public RunOnce<Outcome, run_access_pages> {};

const std::string kRefusal = R"("Command plugin:app|version not allowed by ACL")";
// A frame's two answers: over the scheme, then over a posted message.
const std::string kFrameRefused = "error " + kRefusal + " | error " + kRefusal;
const std::string kFrameAllowed = R"(ok "1.0.0" | ok "1.0.0")";

TEST_F(AccessPages, TheLocalPageIsAllowedInMainAndRefusedInAnotherWindow) {
  EXPECT_EQ(member(outcome().main, "page"), R"(answered: "1.0.0")");
  EXPECT_EQ(member(outcome().second, "page"), "rejected: Command plugin:app|version not allowed by ACL");
}

TEST_F(AccessPages, SandboxedFramesOfTheLocalPageAreRefusedOverBothTransports) {
  EXPECT_EQ(member(outcome().main, "sandboxed srcdoc"), kFrameRefused);
  EXPECT_EQ(member(outcome().main, "sandboxed local url"), kFrameRefused);
}

TEST_F(AccessPages, SameOriginAndBlobFramesGetTheLocalPagesDecision) {
  EXPECT_EQ(member(outcome().main, "same origin"), kFrameAllowed);
  EXPECT_EQ(member(outcome().main, "blob"), kFrameAllowed);
  // In the other window the same frames are refused with their page.
  for (const char* name : {"sandboxed srcdoc", "sandboxed local url", "same origin", "blob"}) {
    EXPECT_EQ(member(outcome().second, name), kFrameRefused) << name;
  }
}

TEST_F(AccessPages, TheApplicationEndsWithItsWindows) { EXPECT_EQ(outcome().run.status, 0); }

}  // namespace
}  // namespace veyra::e2e
