// The page bridge in a product-like shell: one application, built and run as
// the product runs it, whose configured window "main" loads pages of a test
// scheme the application registers (local pages) and then a page served from
// 127.0.0.1 (a remote one). A test plugin, written as a command table, is
// allowed to local pages in "main" only.
//
// The local page calls the plugin over the "ipc" scheme, its small JSON calls
// over posted messages answered as the scheme answers; a second local page
// forbids connections in its content security policy, so that its first call
// over the scheme fails and every call goes over posted messages from then
// on. Both run the same table of calls. The remote page is refused every
// command, over the scheme and (its connections blocked) over messages.
// Calls with a wrong key, posted and fetched, get no answer.
//
// The whole sequence runs once per process (AppRun); the cases read its outcome.

#include "app_run.hpp"
#include "page_server.hpp"
#include "veyra/app/bridge/channel.hpp"
#include "veyra/app/bridge/command_table.hpp"

#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>

#include <memory>
#include <string>
#include <vector>

namespace veyra::e2e {
namespace {

// ---------------------------------------------------------------------------
// The test plugin.

struct EchoArgs {
  boost::json::value value;
};
// Ties the member to the name the page uses for it in the payload, so renaming the argument means
// changing the page script too.
constexpr std::array kEchoArgs{config::argument<&EchoArgs::value>("value")};

struct SizeArgs {
  std::uint32_t size = 0;
};
constexpr std::array kSizeArgs{config::argument<&SizeArgs::size>("size")};

struct MarkArgs {
  std::string value;
};
constexpr std::array kMarkArgs{config::argument<&MarkArgs::value>("value")};

struct StreamArgs {
  // Kept as raw JSON because Channel::from_argument does the parsing and reports a malformed value
  // itself.
  boost::json::value on_message;  // "__CHANNEL__:<id>"
  std::vector<std::uint32_t> json_sizes;
  std::vector<std::uint32_t> raw_sizes;
};
// The page sends these names in camel case, so they differ from the member names.
constexpr std::array kStreamArgs{config::argument<&StreamArgs::on_message>("onMessage"),
                                 config::argument<&StreamArgs::json_sizes>("jsonSizes"),
                                 config::argument<&StreamArgs::raw_sizes>("rawSizes")};

// Holds a two-byte UTF-8 letter, both kinds of quote and a backslash, so an error text that is
// escaped wrongly on either transport no longer matches. The space after the letter also ends the
// hex escape, which would otherwise take in following hex digits.
constexpr const char* kFailureText = "the test plugin failed: \xc3\xbc \"q\" 's' \\";

// A JSON string whose text is exactly `size` bytes (size >= 2).
boost::json::value json_of_size(std::uint32_t size) { return boost::json::value(std::string(size - 2, 'x')); }

// What "mark" was called with, in order (loop thread only).
std::vector<std::string>& marks() {
  // Lives until the process ends, so it can still be read after the application has stopped.
  // Entries pile up across pages, which is why the order of the pages shows in it.
  static std::vector<std::string> seen;
  return seen;
}

// Static, so the table stays alive for as long as the handler taken from it may be called.
const CommandTable& test_commands() {
  static const CommandTable table{
      // The transport that carried the call: only the scheme sends the callback as a header.
      command("via",
              [](Invoke& invoke) -> CommandResult {
                return boost::json::value(invoke.message.headers.find("Veyra-Callback") != nullptr ? "scheme"
                                                                                                   : "message");
              }),
      command<kEchoArgs>("echo", [](Invoke&, EchoArgs args) -> CommandResult { return std::move(args.value); }),
      // Bytes back to front; the message transport carries bytes as a list of numbers.
      command("bytes",
              [](Invoke& invoke) -> CommandResult {
                Bytes bytes;
                // Over the scheme the payload arrives as raw bytes; otherwise it has to be a JSON
                // array, and anything else is refused with "no bytes".
                if (const auto* raw = std::get_if<Bytes>(&invoke.message.payload)) {
                  bytes = *raw;
                } else if (const auto* list = std::get<boost::json::value>(invoke.message.payload).if_array()) {
                  for (const auto& item : *list) {
                    // A fraction or a string gives null here. The range is checked before the
                    // cast, which would otherwise turn 256 into 0 without a word.
                    const auto* n = item.if_int64();
                    if (n == nullptr || *n < 0 || *n > 255) return std::unexpected(Error::other("not a byte"));
                    bytes.push_back(static_cast<std::uint8_t>(*n));
                  }
                } else {
                  return std::unexpected(Error::other("no bytes"));
                }
                // Reversing shows that the host really read the bytes and did not just echo them:
                // 1,2,3,250 comes back as 250,3,2,1.
                return Bytes(bytes.rbegin(), bytes.rend());
              }),
      // An object whose JSON text is exactly `size` bytes (size >= 11).
      // `size` bytes counting up from 0.
      command<kSizeArgs>("raw",
                         [](Invoke&, SizeArgs args) -> CommandResult {
                           Bytes bytes(args.size);
                           // The cast keeps the low byte, so the values start again at 0 after
                           // 255. The page asks for 3 bytes and gets 0,1,2.
                           for (std::uint32_t i = 0; i < args.size; ++i) bytes[i] = static_cast<std::uint8_t>(i);
                           return bytes;
                         }),
      command<kSizeArgs>("big",
                         [](Invoke&, SizeArgs args) -> CommandResult {
                           // The object with an empty text takes 11 bytes: two braces, six for the
                           // quoted name, a colon and two quotes. A size of 20480 therefore needs
                           // 20469 letters, and a size below 11 would wrap around.
                           return boost::json::value{{"text", std::string(args.size - 11, 'x')}};
                         }),
      command("fail", [](Invoke&) -> CommandResult { return std::unexpected(Error::other(kFailureText)); }),
      command<kMarkArgs>("mark",
                         [](Invoke&, MarkArgs args) -> CommandResult {
                           // The page passes its own path as the value, so an entry tells which
                           // page's call ran.
                           marks().push_back(std::move(args.value));
                           return boost::json::value(nullptr);
                         }),
      async_command<kStreamArgs>(
          "stream",
          [](Invoke& invoke, StreamArgs args) -> CommandResult {
            // The channel is bound to the web view that made the call, so the messages go back to
            // the page that asked. An argument that is no channel rejects the call with the
            // parser's own message.
            auto channel = Channel::from_argument(args.on_message, invoke.message.webview);
            if (!channel) return std::unexpected(Error::other(channel.error()));
            // JSON goes out before bytes, so with two sizes of each the page sees JSON at indexes
            // 0 and 1 and bytes at 2 and 3. A size of 8191 is 8189 letters and two quotes; the
            // page adds the 2 back when it describes the message.
            for (auto size : args.json_sizes) channel->send(JsonText(json_of_size(size)));
            // The page checks that the bytes are all 7, so damaged content shows up as well as a
            // wrong length.
            for (auto size : args.raw_sizes) channel->send(InvokeResponseBody(Bytes(size, 7)));
            // No end message is sent explicitly here, yet the page waits for one, with index 4
            // after four messages. It also waits for this null answer, and accepts the two in
            // either order.
            return boost::json::value(nullptr);
          }),
  };
  return table;
}

// Must name the same commands as the table above: one that is missing here is still registered,
// but the local pages would be refused it.
const std::vector<std::string> kTestCommands = {"via", "echo", "bytes", "raw", "big", "fail", "mark", "stream"};

// The test plugin, to local pages in windows "main".
RuntimeAuthority test_authority() {
  acl::ResolvedTables tables;
  for (const auto& name : kTestCommands) {
    // The key is the full command as the page invokes it, such as "plugin:test|via". The entry
    // covers the local context alone, so a page from another origin finds no permission even in
    // the same window.
    tables.allowed["plugin:test|" + name].push_back(
        acl::ResolvedCommand{acl::ExecutionContext::local(), {"main"}, {}, {}});
  }
  return RuntimeAuthority({}, std::move(tables));
}

// ---------------------------------------------------------------------------
// The pages. Each ends by setting `window.report` to the JSON of its results.

constexpr const char* kLocalCalls = R"(
(async () => {
  // Calls to the scheme that the page's content security policy blocked.
  let blocked = 0;
  document.addEventListener('securitypolicyviolation', (e) => { if (e.blockedURI.startsWith('ipc:')) blocked += 1; });
  const internals = window.__VEYRA_INTERNALS__;
  const call = (cmd, payload) => internals.invoke('plugin:test|' + cmd, payload);
  const results = {};
  const run = async (name, body) => {
    try {
      results[name] = await body();
    } catch (e) {
      results[name] = 'rejected: ' + (typeof e === 'string' ? e : String(e));
    }
  };
  const bytes = (value) => Array.from(new Uint8Array(value));
  const same = (a, b) => a.length === b.length && a.every((x, i) => x === b[i]);
  const pattern = (n) => Array.from({ length: n }, (_, i) => (i * 7 + 3) % 256);

  await run('via', () => call('via'));
  await run('via bytes', () => call('via', new Uint8Array([1])));
  await run('json', async () => {
    const sent = { list: [1, 'two', null, true, 2.5, { deep: [[]] }], text: 'ü "q" \'s\' \\ <\/script> \u2028' };
    const back = await call('echo', { value: sent });
    return JSON.stringify(back) === JSON.stringify(sent) ? 'same' : JSON.stringify(back);
  });
  await run('bytes', async () => bytes(await call('bytes', new Uint8Array([1, 2, 3, 250]))).join(','));
  await run('byte list', async () => bytes(await call('bytes', [9, 8, 0, 255])).join(','));
  await run('bytes 20 KB', async () => {
    const sent = pattern(20480);
    const back = bytes(await call('bytes', new Uint8Array(sent)));
    return back.length + (same(back, sent.slice().reverse()) ? ' reversed' : ' differ');
  });
  await run('raw answer', async () => {
    const back = await call('raw', { size: 3 });
    return (back instanceof ArrayBuffer ? 'ArrayBuffer ' : 'array ') + bytes(back).join(',');
  });
  await run('a member named __proto__', async () => {
    const back = await call('echo', { value: JSON.parse('{"__proto__":{"x":1},"y":2}') });
    return Object.keys(back).join(',') + (Object.getPrototypeOf(back) === Object.prototype ? ' plain' : ' other');
  });
  await run('json 20 KB', async () => {
    const back = await call('big', { size: 20480 });
    return JSON.stringify(back).length + (/^x+$/.test(back.text) ? ' x' : ' other');
  });
  await run('error', () => call('fail'));
  await run('channel', () => new Promise((resolve) => {
    const got = [];
    let end = null;
    let answer;
    const describe = (m) => {
      if (typeof m === 'string') return 'json ' + (m.length + 2) + (/^x*$/.test(m) ? '' : ' other');
      const b = bytes(m);
      return 'raw ' + b.length + (b.every((x) => x === 7) ? '' : ' other');
    };
    const settle = () => {
      if (end === null || answer === undefined) return;
      for (let i = 0; i < end; ++i) if (got[i] === undefined) return;
      resolve(got.join(',') + ' | end ' + end + ' | ' + answer);
    };
    const id = internals.transformCallback((m) => {
      if (m.end) end = m.index; else got[m.index] = describe(m.message);
      settle();
    });
    call('stream', { onMessage: '__CHANNEL__:' + id, jsonSizes: [8191, 8192], rawSizes: [1023, 1024] })
      .then((v) => JSON.stringify(v), (e) => 'rejected: ' + e)
      .then((v) => { answer = v; settle(); });
  }));
  await run('mark', () => call('mark', { value: location.pathname }));

  if (location.pathname === '/scheme.html') {
    // Payloads the host's reader takes over the scheme but would not take in a message.
    const nest = (depth) => (depth === 0 ? 1 : [nest(depth - 1)]);
    for (const depth of [126, 127]) {
      await run('nested ' + depth, async () => {
        const back = await call('echo', { value: nest(depth) });
        return JSON.stringify(back) === JSON.stringify(nest(depth)) ? 'same' : JSON.stringify(back).slice(0, 40);
      });
    }
    await run('unpaired surrogate', () => call('echo', { value: 'a\ud800' }));
    await run('wrong key', () => new Promise((resolve) => {
      const seen = { callbacks: [], responses: [], echo: null };
      const answered = internals.transformCallback(() => seen.callbacks.push('answered'), true);
      const rejected = internals.transformCallback(() => seen.callbacks.push('rejected'), true);
      window.ipc.postMessage(JSON.stringify({
        cmd: 'plugin:test|mark', callback: answered, error: rejected,
        payload: { value: 'posted with a wrong key' }, __VEYRA_INVOKE_KEY__: 'not-the-key-at-all-1',
      }));
      fetch('ipc://localhost/plugin%3Atest%7Cmark', {
        method: 'POST',
        headers: {
          'Content-Type': 'application/json', 'Veyra-Callback': String(answered),
          'Veyra-Error': String(rejected), 'Veyra-Invoke-Key': 'not-the-key-at-all-2',
        },
        body: JSON.stringify({ value: 'fetched with a wrong key' }),
      }).then((r) => seen.responses.push(r.status), () => {});
      // The rest of the page goes on meanwhile; then a while of silence.
      call('echo', { value: 'still working' })
        .then((v) => { seen.echo = v; }, (e) => { seen.echo = 'rejected: ' + e; })
        .then(() => setTimeout(() => resolve(JSON.stringify(seen)), 2000));
    }));
  }
  results.blocked = blocked;
  window.report = JSON.stringify(results);
})();
)";

// The calls are awaited one after another, so once one has failed over the scheme the later ones
// already go by message. An answer is recorded as "answered", which makes a command that wrongly
// ran stand out. The list mixes commands that exist, one the plugin lacks, commands of other
// plugins and a plain application command.
constexpr const char* kRemoteCalls = R"(
(async () => {
  // Calls to the scheme that the page's content security policy blocked.
  let blocked = 0;
  document.addEventListener('securitypolicyviolation', (e) => { if (e.blockedURI.startsWith('ipc:')) blocked += 1; });
  const internals = window.__VEYRA_INTERNALS__;
  const results = {};
  const calls = [
    ['plugin:test|via', {}], ['plugin:test|echo', { value: 1 }], ['plugin:test|bytes', new Uint8Array([1, 2])],
    ['plugin:test|big', { size: 20480 }], ['plugin:test|fail', {}], ['plugin:test|mark', { value: 'remote' }],
    ['plugin:test|stream', { onMessage: '__CHANNEL__:1', jsonSizes: [], rawSizes: [] }],
    ['plugin:test|missing', {}], ['plugin:app|version', {}], ['plugin:event|listen', {}], ['hello', {}],
  ];
  for (const [cmd, payload] of calls) {
    try {
      results[cmd] = 'answered: ' + JSON.stringify(await internals.invoke(cmd, payload));
    } catch (e) {
      results[cmd] = 'rejected: ' + (typeof e === 'string' ? e : String(e));
    }
  }
  results.blocked = blocked;
  window.report = JSON.stringify(results);
})();
)";

// Both local pages carry the same script and differ in the policy alone, so a different result can
// be put down to the transport.
std::string local_page(bool scheme_blocked) {
  std::string page = "<!doctype html><html><head><meta charset=\"utf-8\">";
  // Connections blocked: the first call over the scheme fails.
  if (scheme_blocked) page += "<meta http-equiv=\"Content-Security-Policy\" content=\"connect-src 'none'\">";
  // The policy has to stand before the script, because a policy in a meta element does not affect
  // what was parsed earlier. It restricts connections and nothing else, so the inline script still
  // runs.
  page += "<title>bridge</title></head><body><script>";
  // The script is pasted into a script element as it is, so it must not contain a literal closing
  // script tag; its sample text breaks that tag with a backslash.
  page += kLocalCalls;
  page += "</script></body></html>";
  return page;
}

// The paths matter beyond the lookup: the page script runs its deep nesting, surrogate and wrong
// key cases only under "/scheme.html", and "mark" records the path. Renaming one means changing
// the script and the expected marks.
const std::string kSchemePage = "testapp://localhost/scheme.html";
const std::string kMessagePage = "testapp://localhost/message.html";

UriSchemeProtocolHandler test_scheme() {
  return std::make_shared<UriSchemeProtocol>(
      [](const UriSchemeContext&, facility::HttpRequest request, runtime::UriSchemeResponder responder) {
        facility::HttpResponse response;
        std::string body;
        // The whole address is compared, so a query or another path falls through to the 404 with
        // an empty body.
        if (request.uri == kSchemePage) {
          body = local_page(false);
        } else if (request.uri == kMessagePage) {
          body = local_page(true);
        } else {
          response.status = 404;
        }
        response.headers = {{"Content-Type", "text/html; charset=utf-8"}};
        response.body.assign(body.begin(), body.end());
        // Answering uses up the responder, so this comes last and happens once per request.
        std::move(responder).respond(std::move(response));
      });
}

// ---------------------------------------------------------------------------
// The run.

struct Outcome {
  RunResult run;
  // The four reports stay empty if the run ends before their page has reported, and the cases then
  // fail on the missing members.
  boost::json::object scheme;
  boost::json::object message;
  boost::json::object remote;
  boost::json::object remote_messages;
  // Copied from the plugin's list once the loop has ended.
  std::vector<std::string> marks;
};

// One window visits four pages in turn. The server is created before the application and so is
// destroyed after it, which keeps the remote pages reachable for the whole run.
Outcome run_bridge_pages() {
  Outcome outcome;
  const std::string remote_page =
      std::string("<!doctype html><html><head><meta charset=\"utf-8\"></head><body><script>") + kRemoteCalls +
      "</script></body></html>";
  // The second remote page blocks connections: its calls go over posted messages.
  PageServer server({{"/remote.html", Page{"text/html; charset=utf-8", remote_page}},
                     {"/remote-messages.html", Page{"text/html; charset=utf-8", remote_page,
                                                    "Content-Security-Policy: connect-src 'none'\r\n"}}});
  // The addresses come from the server itself, since they are not known until it is there.
  const std::string remote_url = server.url("/remote.html");
  const std::string remote_messages_url = server.url("/remote-messages.html");

  AppRun app("veyra-e2e-bridge");
  app.pages({{"main", kSchemePage}});
  // Set before the run, because the first page starts calling commands as soon as it loads.
  app.context().runtime_authority = test_authority();
  // The plugin's name forms the "plugin:test|" part of its commands, so it has to match the keys
  // in test_authority.
  app.builder().plugin(PluginBuilder("test").invoke_handler(test_commands().handler()).build());
  // Has to be registered before the run, as the window's first page is served by it.
  app.builder().register_uri_scheme_protocol("testapp", test_scheme());
  // Builds an action for later. The address is captured by value because the parameter is gone by
  // the time the step runs; the application is captured by reference and outlives its steps.
  auto go_to = [&](const std::string& url) { return [&app, url] { app.go_to("main", url); }; };
  // A step waits for the report of the page now shown and then loads the next, so no page is left
  // before its calls have finished. The order also fixes the order of the marks: scheme page
  // first, message page second.
  outcome.run = app.run({
      {"the page calling over the scheme reports", app.report("main", kSchemePage, outcome.scheme),
       go_to(kMessagePage)},
      {"the page calling over messages reports", app.report("main", kMessagePage, outcome.message), go_to(remote_url)},
      {"the remote page reports", app.report("main", remote_url, outcome.remote), go_to(remote_messages_url)},
      {"the remote page calling over messages reports",
       app.report("main", remote_messages_url, outcome.remote_messages), app.close_all()},
  });
  outcome.marks = marks();
  return outcome;
}

// The cases share one outcome and just read it, so their order does not matter; a case that
// changed it would affect the others.
class BridgePages : public RunOnce<Outcome, run_bridge_pages> {};

// The calls each local page makes, and what they must give.
const std::vector<std::pair<std::string, std::string>> kLocalExpectations = {
    {"json", "same"},
    {"bytes", "250,3,2,1"},
    {"byte list", "255,0,8,9"},
    {"bytes 20 KB", "20480 reversed"},
    {"json 20 KB", "20480 x"},
    {"error", std::string("rejected: ") + kFailureText},
    {"channel", "json 8191,json 8192,raw 1023,raw 1024 | end 4 | null"},
    {"mark", "null"},
    {"a member named __proto__", "__proto__,y plain"},
};

TEST_F(BridgePages, ALocalPageCallsTheTestPluginOverTheScheme) {
  const auto& report = outcome().scheme;
  // Small JSON calls are posted; bytes go over the scheme; both answer as the scheme does.
  EXPECT_EQ(member(report, "via"), "message");
  // Same command as the line above but with a byte payload, which is what moves it to the scheme.
  EXPECT_EQ(member(report, "via bytes"), "scheme");
  // Bytes arrive as a real ArrayBuffer here; over messages the same command gives a plain array.
  EXPECT_EQ(member(report, "raw answer"), "ArrayBuffer 0,1,2");
  // 126 arrays around a number, plus the payload object, make 127 levels. A posted message would
  // wrap one more object around them, so these two cases show that depth is counted on the payload
  // alone over the scheme.
  EXPECT_EQ(member(report, "nested 126"), "same");
  EXPECT_EQ(member(report, "nested 127"), "same");
  // The host cannot read the payload, so the command never runs and the page gets the reader's
  // error as a rejection.
  EXPECT_EQ(member(report, "unpaired surrogate"), "rejected: syntax error");
  // The page stores a number; member gives it as text, just as it gives a null answer as "null".
  EXPECT_EQ(member(report, "blocked"), "0");
  for (const auto& [name, expected] : kLocalExpectations) EXPECT_EQ(member(report, name), expected) << name;
}

TEST_F(BridgePages, ALocalPageWhoseSchemeCallFailedCallsOverPostedMessages) {
  const auto& report = outcome().message;
  EXPECT_EQ(member(report, "via"), "message");
  // This is the call that meets the policy: as bytes it tries the scheme first, is blocked, and is
  // then answered over a message, so the page sees no error.
  EXPECT_EQ(member(report, "via bytes"), "message");
  EXPECT_EQ(member(report, "raw answer"), "array 0,1,2");
  // One call tried the scheme; the others went straight to messages.
  EXPECT_EQ(member(report, "blocked"), "1");
  // The table is the one used for the scheme page, so the fallback must not change what a caller
  // gets.
  for (const auto& [name, expected] : kLocalExpectations) EXPECT_EQ(member(report, name), expected) << name;
}

TEST_F(BridgePages, ARemotePageIsRefusedEveryCommandOverBothTransports) {
  // Has to list the same commands as the remote page's script; the count below catches a call
  // missing from either side.
  const std::vector<std::string> commands = {"plugin:test|via",
                                             "plugin:test|echo",
                                             "plugin:test|bytes",
                                             "plugin:test|big",
                                             "plugin:test|fail",
                                             "plugin:test|mark",
                                             "plugin:test|stream",
                                             "plugin:test|missing",
                                             "plugin:app|version",
                                             "plugin:event|listen",
                                             "hello"};
  for (const auto* report : {&outcome().remote, &outcome().remote_messages}) {
    // One more than the commands, for the "blocked" counter: 11 calls give 12 members.
    EXPECT_EQ(report->size(), commands.size() + 1) << boost::json::serialize(*report);
    for (const auto& command : commands) {
      // The text is the same for a command that exists and for "plugin:test|missing", so a refused
      // page cannot learn which commands there are.
      EXPECT_EQ(member(*report, command), "rejected: Command " + command + " not allowed by ACL");
    }
  }
  EXPECT_EQ(member(outcome().remote, "blocked"), "0");
  // A single blocked attempt is enough for the page to stay with messages for the calls after it.
  EXPECT_EQ(member(outcome().remote_messages, "blocked"), "1");
}

TEST_F(BridgePages, ACallWithAWrongKeyGetsNoAnswerAndNeverRuns) {
  // The posted and the fetched call share two callbacks and neither fired, nor did the fetch get a
  // response. The echo made in the meantime was answered, so the silence is not a stalled bridge;
  // the page waits two more seconds after it before reporting.
  EXPECT_EQ(member(outcome().scheme, "wrong key"), R"({"callbacks":[],"responses":[],"echo":"still working"})");
  // Only the keyed calls of the two local pages ran; none of the remote page's.
  EXPECT_EQ(outcome().marks, (std::vector<std::string>{"/scheme.html", "/message.html"}));
}

// The last step closes the windows, and the run must then end by itself with status 0.
TEST_F(BridgePages, TheApplicationEndsWithItsWindow) { EXPECT_EQ(outcome().run.status, 0); }

}  // namespace
}  // namespace veyra::e2e
