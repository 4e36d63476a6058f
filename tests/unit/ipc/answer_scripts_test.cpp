// Answer scripts, the scheme's answers and the channel's wire forms.

#include "veyra/ipc/channel_data_queue.hpp"
#include "veyra/ipc/channel_wire.hpp"
#include "veyra/ipc/format_callback.hpp"
#include "veyra/ipc/scheme_answer.hpp"

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

namespace veyra::ipc {
namespace {

// Checks the text that carries answers back to a page: callback scripts, the scheme's HTTP-like
// answers, channel messages and the queue for bodies too large to send inline. Most callback tests
// format a script and use data_of to strip the runCallback wrapper, which leaves the data argument
// to compare. json_of supplies JSON of an exact length for the size limits. Channel bodies below a
// limit travel inside the script; for others the script fetches by an id, and the queue hands an
// entry out once, to its own web view.
std::string data_of(const std::string& script, CallbackFn id) {
  const std::string head = "window.__VEYRA_INTERNALS__.runCallback(" + std::to_string(id) + ", ";
  EXPECT_TRUE(script.starts_with(head)) << script.substr(0, 80);
  EXPECT_TRUE(script.ends_with(")"));
  return script.substr(head.size(), script.size() - head.size() - 1);
}

// JSON text of exactly `size` bytes starting with `first` ('[' or '"').
std::string json_of(std::size_t size, char first) {
  // The two quotes count towards the size, hence size - 2 letters between them.
  if (first == '"') return '"' + std::string(size - 2, 'a') + '"';
  // Brackets and quotes take 4 bytes, so a size of 10240 holds 10236 letters.
  return "[\"" + std::string(size - 4, 'a') + "\"]";
}

TEST(FormatCallback, LongObjectsAndArraysGoThroughJsonParse) {
  // 10240 bytes is the last length written as a literal; one byte more switches to JSON.parse.
  EXPECT_EQ(data_of(format_callback(7, json_of(10240, '[')), 7), json_of(10240, '['));
  EXPECT_EQ(data_of(format_callback(7, json_of(10241, '[')), 7), "JSON.parse('" + json_of(10241, '[') + "')");
  // A string stays a literal past the limit, as only objects and arrays are switched.
  EXPECT_EQ(data_of(format_callback(7, json_of(10241, '"')), 7), json_of(10241, '"'));
  // The text holds an apostrophe and two backslashes, and the spaces push it over 10240 bytes.
  // Inside the single-quoted JSON.parse argument the apostrophe gets a backslash and each
  // backslash is doubled, which makes four.
  const std::string quoted = "[\"it's \\\\ here" + std::string(10300, ' ') + "\"]";
  EXPECT_EQ(data_of(format_callback(1, quoted), 1),
            "JSON.parse('[\"it\\'s \\\\\\\\ here" + std::string(10300, ' ') + "\"]')");
}

TEST(FormatCallback, ResultsGoToTheirIds) {
  // Success runs the first id and an error runs the second, whatever the body is.
  EXPECT_EQ(format_result(InvokeResponseBody(JsonText(boost::json::parse("{\"a\":1}"))), 1, 2),
            "window.__VEYRA_INTERNALS__.runCallback(1, {\"a\":1})");
  EXPECT_EQ(format_result(InvokeResponseBody(Bytes{0, 255}), 1, 2), "window.__VEYRA_INTERNALS__.runCallback(1, [0,255])");
  EXPECT_EQ(format_result(std::unexpected(boost::json::value("no")), 1, 4294967295u),
            "window.__VEYRA_INTERNALS__.runCallback(4294967295, \"no\")");
  EXPECT_EQ(format_result(std::unexpected(boost::json::value()), 1, 2), "window.__VEYRA_INTERNALS__.runCallback(2, null)");
  EXPECT_EQ(json_error_console_script("syntax \"error\""), R"(console.error("JSON error: syntax \"error\""))");
}

TEST(FormatCallback, AMemberNamedProtoIsReadByJsonParseAtAnySize) {
  // As an object literal, "__proto__" would set the prototype and the member would be lost.
  EXPECT_EQ(data_of(format_callback(3, R"({"__proto__":{"a":1}})"), 3), R"(JSON.parse('{"__proto__":{"a":1}}'))");
  EXPECT_EQ(data_of(format_callback(3, R"([{"__proto__":null}])"), 3), R"(JSON.parse('[{"__proto__":null}]'))");
  // Here the name is a string value and not a member, so a literal loses nothing.
  EXPECT_EQ(data_of(format_callback(3, R"("__proto__")"), 3), R"("__proto__")");
}

TEST(FormatCallback, BytesReachTheirFormByTransport) {
  const InvokeResponse bytes = InvokeResponseBody(Bytes{0, 255});
  EXPECT_EQ(data_of(format_result(bytes, 1, 2, BytesAnswer::kNumbers), 1), "[0,255]");
  EXPECT_EQ(data_of(format_result(bytes, 1, 2, BytesAnswer::kArrayBuffer), 1), "new Uint8Array([0,255]).buffer");
  // 6000 sevens with 5999 commas and 2 brackets make 12001 characters, over the 10240 limit, so
  // the number list is itself read through JSON.parse before it becomes a buffer.
  const InvokeResponse many = InvokeResponseBody(Bytes(6000, 7));
  const std::string script = format_result(many, 1, 2, BytesAnswer::kArrayBuffer);
  EXPECT_TRUE(data_of(script, 1).starts_with("new Uint8Array(JSON.parse('[7,7,")) << script.substr(0, 80);
  EXPECT_TRUE(script.ends_with("7]')).buffer)"));
  // Errors and JSON are the same for both.
  EXPECT_EQ(format_result(std::unexpected(boost::json::value("no")), 1, 2, BytesAnswer::kArrayBuffer),
            format_result(std::unexpected(boost::json::value("no")), 1, 2, BytesAnswer::kNumbers));
}

TEST(SchemeAnswer, SuccessAndErrorBodies) {
  auto ok = invoke_answer(InvokeResponseBody(JsonText::string("hi")));
  EXPECT_EQ(ok.status, 200);
  EXPECT_EQ(std::string(ok.body.begin(), ok.body.end()), "\"hi\"");
  const facility::HttpHeaders expected_ok = {{"Access-Control-Allow-Origin", "*"},
                                             {"Access-Control-Expose-Headers", "Veyra-Response"},
                                             {"Content-Type", "application/json"},
                                             {"Veyra-Response", "ok"}};
  EXPECT_EQ(ok.headers, expected_ok);
  auto raw = invoke_answer(InvokeResponseBody(Bytes{9}));
  // The headers keep a fixed order, so index 2 is the content type and index 3 is Veyra-Response.
  EXPECT_EQ(raw.headers[2].second, "application/octet-stream");
  auto error = invoke_answer(std::unexpected(boost::json::value("bad")));
  // An error also answers with status 200; the Veyra-Response header is what tells the two apart.
  EXPECT_EQ(error.status, 200);
  EXPECT_EQ(error.headers[2].second, "application/json");
  EXPECT_EQ(error.headers[3].second, "error");
  EXPECT_EQ(std::string(error.body.begin(), error.body.end()), "\"bad\"");
}

TEST(ChannelWire, ArgumentsNameAChannel) {
  // A leading plus sign is accepted, and the id may go up to 4294967295, the largest 32-bit value.
  EXPECT_EQ(parse_channel_argument(boost::json::value("__CHANNEL__:+7")), 7u);
  EXPECT_EQ(parse_channel_argument(boost::json::value("__CHANNEL__:4294967295")), 4294967295u);
  // The second member is how the value appears in the error: strings without their quotes, other
  // values as JSON text.
  const std::pair<boost::json::value, const char*> bad[] = {
      {boost::json::value("__CHANNEL__:-7"), "__CHANNEL__:-7"},
      {boost::json::value("__CHANNEL__:"), "__CHANNEL__:"},
      {boost::json::value("__CHANNEL__:4294967296"), "__CHANNEL__:4294967296"},
      {boost::json::value("CHANNEL:1"), "CHANNEL:1"},
      {boost::json::value(7), "7"},
      {boost::json::value(nullptr), "null"},
  };
  for (const auto& [value, shown] : bad) {
    auto parsed = parse_channel_argument(value);
    ASSERT_FALSE(parsed) << shown;
    EXPECT_EQ(parsed.error(), std::string("invalid channel value `") + shown +
                                  "`, expected a string in the `__CHANNEL__:ID` format");
  }
}

TEST(ChannelWire, InlineThresholds) {
  // The quotes added around the string bring the body to exactly the given size.
  auto json = [](std::size_t size) { return InvokeResponseBody(JsonText::string(std::string(size - 2, 'x'))); };
  // Both limits are exclusive: JSON fits below 8192 bytes and raw bytes fit below 1024.
  EXPECT_TRUE(fits_inline(json(8191)));
  EXPECT_FALSE(fits_inline(json(8192)));
  EXPECT_TRUE(fits_inline(InvokeResponseBody(Bytes(1023))));
  EXPECT_FALSE(fits_inline(InvokeResponseBody(Bytes(1024))));
  EXPECT_EQ(channel_message_script(3, 0, InvokeResponseBody(Bytes{1, 2})),
            "window.__VEYRA_INTERNALS__.runCallback(3, { message: new Uint8Array([1,2]).buffer, index: 0 })");
  EXPECT_EQ(channel_message_script(3, 1, InvokeResponseBody(JsonText::string("a"))),
            "window.__VEYRA_INTERNALS__.runCallback(3, { message: \"a\", index: 1 })");
  // The arguments are the callback 3, the index 2 and the data id 99. The id travels in a header,
  // and the fetched response takes the place of the message.
  EXPECT_EQ(channel_fetch_script(3, 2, 99),
            "window.__VEYRA_INTERNALS__.invoke('plugin:__VEYRA_CHANNEL__|fetch', null, { headers: { "
            "'Veyra-Channel-Id': '99' } }).then((response) => window.__VEYRA_INTERNALS__.runCallback(3, { message: "
            "response, index: 2 })).catch(console.error)");
  EXPECT_EQ(channel_end_script(3, 4), "window.__VEYRA_INTERNALS__.runCallback(3, { end: true, index: 4 })");
}

TEST(ChannelDataQueue, EntriesAnswerOnlyTheirWebViewAndOnce) {
  ChannelDataQueue queue;
  const auto a = queue.insert(1, InvokeResponseBody(Bytes{1}));
  const auto b = queue.insert(1, InvokeResponseBody(Bytes{2}));
  EXPECT_NE(a, b);
  EXPECT_FALSE(queue.take(a, 2));  // another web view: not found, and the entry stays
  auto taken = queue.take(a, 1);
  ASSERT_TRUE(taken);
  EXPECT_EQ(std::get<Bytes>(*taken), Bytes{1});
  EXPECT_FALSE(queue.take(a, 1));
  // Only the second entry is left: the failed take removed nothing and the successful one removed
  // its own.
  EXPECT_EQ(queue.size(), 1u);
}

}  // namespace
}  // namespace veyra::ipc
