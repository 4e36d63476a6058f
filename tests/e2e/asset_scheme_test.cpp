// The product's assets over the "veyra" scheme in a real web view: the
// placeholder page at the app address, and a missing script that gets the
// page, typed as HTML, with the web view's origin.

#include "shell_fixture.hpp"
#include "tovenmark/context.hpp"
#include "veyra/facility/gtk/gtk_webview.hpp"
#include "veyra/protocol/asset_scheme.hpp"

#include <map>
#include <memory>

namespace veyra::e2e {
namespace {

namespace re = runtime::run_event;

// Works only once create_window has returned, since it looks the window up by id. It takes that
// window's web view at 0, the one the cases here create. A missing entry or a view of another
// class throws instead of giving null.
WebKitWebView* webkit_view(runtime::NativeRuntime& runtime, runtime::WindowId id) {
  auto& wrapper = runtime.context().main_thread().windows().at(id);
  return dynamic_cast<facility::gtk::GtkNativeWebview&>(wrapper.webviews.at(0).inner->view()).view();
}

// A page script cannot hand the result of a promise straight back, so it leaves it in the document
// title, fields split by '|'. Success and failure both begin with "fetched", so a failed fetch
// ends the run too instead of leaving the loop waiting.
constexpr const char* kFetchMissingScript = R"(
fetch('veyra://localhost/missing.js').then(r => r.text().then(t => {
  document.title = ['fetched', r.status, r.headers.get('Content-Type'),
                    r.headers.get('Access-Control-Allow-Origin'), t.includes('을 불러오는 중')].join('|');
})).catch(e => { document.title = 'fetched|failed|' + e; });
0)";

TEST_F(ShellTest, TheProductsContextServesItsPlaceholderPageAndFallsBackForAMissingScript) {
  const auto context = tovenmark::make_context(tovenmark::assets());
  // Empty until the window exists. The page load handler reads its id, so it relies on the load
  // finishing after create_window has returned.
  std::optional<runtime::DetachedWindow> main;
  std::string shown;
  std::string fetched;
  bool asked = false;
  const int status = run([&](runtime::RunEvent& event) {
    if (!std::holds_alternative<re::Ready>(event)) return;
    runtime::PendingWebview p;
    p.label = "main";
    p.url = "veyra://localhost";
    p.register_uri_scheme_protocol(
        "veyra", asset_scheme_handler(std::make_shared<const AssetServer>(
                     AssetServer{*context.assets, context.config.app.security, "veyra://localhost"})));
    // Later finished loads are ignored, so the questions are put to the page once.
    p.on_page_load_handler = [&](const url::Url&, runtime::PageLoadEvent e) {
      if (e != runtime::PageLoadEvent::Finished || asked) return;
      asked = true;
      auto* view = webkit_view(*runtime, main->id);
      // The second script is sent from inside the first one's answer because it overwrites
      // document.title, which the first still has to read.
      ask_page(view, "document.title + '|' + document.body.innerText", [&, view](std::string text) {
        shown = std::move(text);
        ask_page(view, kFetchMissingScript, [](std::string) {});
      });
    };
    // The page's own title, "Tovenmark", can arrive here as well; the prefix keeps it from ending
    // the run early.
    p.document_title_changed_handler = [&](std::string_view title) {
      if (!title.starts_with("fetched")) return;
      fetched = title;
      exit(0);
    };
    config::WindowConfig config;
    config.label = "main";
    main = create_window(config, std::move(p));
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(shown, "Tovenmark|Tovenmark Dev을 불러오는 중…");
  // The missing script is answered with status 200 and the page's HTML, not with a 404; the last
  // field says that the placeholder text was in the body.
  EXPECT_EQ(fetched, "fetched|200|text/html|veyra://localhost|true");
}

// One page of a test's own, held in memory.
class OnePage final : public EmbeddedAssets {
 public:
  // Keeps a view, not a copy, so the text must outlive the object; the page used below is a
  // constant.
  explicit OnePage(std::string_view html) : html_(html) {}
  std::expected<std::vector<std::uint8_t>, AssetFault> get(std::string_view key) const override {
    if (key != "/index.html") return std::unexpected(AssetFault::Absent);
    return std::vector<std::uint8_t>(html_.begin(), html_.end());
  }
  // Knows the same single key as get, so the two agree on what exists.
  std::optional<std::size_t> size(std::string_view key) const override {
    if (key != "/index.html") return std::nullopt;
    return html_.size();
  }
  // With no hashes to offer, a nonce is the one way for this page's inline scripts to be allowed.
  std::vector<CspHash> csp_hashes(std::string_view) const override { return {}; }
  void for_each(const std::function<void(std::string_view, std::span<const std::uint8_t>)>&) const override {}

 private:
  std::string_view html_;
};

// The first script installs the violation listener before the third, which has no nonce, is
// parsed, so that refusal is recorded. The two nonced scripts bring window.ran to 2.
constexpr std::string_view kNoncedPage = R"(<!doctype html><html><head><title>csp</title>
<script nonce="__VEYRA_SCRIPT_NONCE__">
window.ran = 1;
window.violations = [];
document.addEventListener('securitypolicyviolation', e => window.violations.push(e.effectiveDirective));
</script>
<script nonce="__VEYRA_SCRIPT_NONCE__">window.ran += 1;</script>
<script>window.unnonced = true;</script>
</head><body></body></html>)";

// Fetches the page a second time and compares it with its own header: two different nonces, both
// named in the policy, and neither equal to the one the loaded document got. The raw string needs
// its "js" delimiter because the pattern for the nonce contains a closing parenthesis followed by
// a quote.
constexpr const char* kCheckNonces = R"js(
fetch('veyra://localhost/').then(r => r.text().then(t => {
  const csp = r.headers.get('Content-Security-Policy') || '';
  const nonces = [...t.matchAll(/nonce="(\d+)"/g)].map(m => m[1]);
  const inHeader = nonces.length === 2 && nonces[0] !== nonces[1] &&
                   nonces.every(n => csp.includes("'nonce-" + n + "'"));
  const fresh = !nonces.includes(document.scripts[0].nonce);
  document.title = ['checked', window.ran, window.violations.join(','), window.unnonced === true,
                    inHeader, fresh, csp.includes("default-src 'self'")].join('|');
})).catch(e => { document.title = 'checked|failed|' + e; });
0)js";

TEST_F(ShellTest, NoncedScriptsRunAndAScriptWithoutTheNonceIsRefused) {
  const OnePage assets(kNoncedPage);
  config::SecurityConfig security;
  // The policy names no nonce, so those found in the header must have been added while serving.
  security.csp = config::Csp::policy("default-src 'self'");
  std::optional<runtime::DetachedWindow> main;
  std::string checked;
  bool asked = false;
  const int status = run([&](runtime::RunEvent& event) {
    if (!std::holds_alternative<re::Ready>(event)) return;
    runtime::PendingWebview p;
    p.label = "main";
    p.url = "veyra://localhost";
    p.register_uri_scheme_protocol(
        "veyra", asset_scheme_handler(std::make_shared<const AssetServer>(AssetServer{assets, security, "veyra://localhost"})));
    p.on_page_load_handler = [&](const url::Url&, runtime::PageLoadEvent e) {
      if (e != runtime::PageLoadEvent::Finished || asked) return;
      asked = true;
      ask_page(webkit_view(*runtime, main->id), kCheckNonces, [](std::string) {});
    };
    p.document_title_changed_handler = [&](std::string_view title) {
      if (!title.starts_with("checked")) return;
      checked = title;
      exit(0);
    };
    config::WindowConfig config;
    config.label = "main";
    main = create_window(config, std::move(p));
  });
  EXPECT_EQ(status, 0);
  // In order: two scripts ran, one violation was seen, the script without a nonce did not run, the
  // nonces are in the header, they are new for the second answer, and the configured policy is
  // still there.
  EXPECT_EQ(checked, "checked|2|script-src-elem|false|true|true|true");
}

}  // namespace
}  // namespace veyra::e2e
