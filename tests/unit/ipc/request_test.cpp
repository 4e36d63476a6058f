// The transport's request parsing: every check of a scheme request, in order,
// and the posted message's form.

#include "veyra/ipc/header_map.hpp"
#include "veyra/ipc/invoke_request.hpp"
#include "veyra/runtime/scheme_rules.hpp"

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

#include <optional>

namespace veyra::ipc {
namespace {

// Builds one request that parses, spoils or alters parts of it, and checks either the parsed
// fields or the exact error text. full_request() is that baseline, set() swaps or removes a
// header, and failure() boils the outcome down to a single string. The PostedMessage tests cover
// the other way in, where command, ids, key and payload are members of one JSON text while the
// origin and the frame are passed beside it. Both parsers take a JsonReader from the caller, and
// several tests use one reader for a number of parses in a row.
facility::HttpRequest full_request() {
  facility::HttpRequest r;
  r.method = "POST";
  r.uri = "ipc://localhost/plugin%3Awindow%7Ctitle";
  r.headers = {{"Content-Type", "application/json"},
               {"Veyra-Invoke-Key", "key"},
               {"Origin", "veyra://localhost"},
               {"Veyra-Callback", "1"},
               {"Veyra-Error", "2"}};
  r.body = {'{', '}'};
  return r;
}

// Removes every header of that name in any letter case and then adds at most one, so a request
// never ends up with two spellings of it. The removal has to come first, or it would take the new
// header out again. No value means the header is absent, while an empty string leaves it present
// with empty text; the callback test relies on that difference.
void set(facility::HttpRequest& r, std::string_view name, std::optional<std::string> value) {
  std::erase_if(r.headers, [&](const auto& h) { return equals_ignoring_case(h.first, name); });
  if (value) r.headers.emplace_back(std::string(name), *value);
}

// Returns the error text, or "<dispatched>" for a request that parsed. The request is taken by
// value, so a caller can pass the same one again after changing its body.
std::string failure(facility::HttpRequest r) {
  JsonReader reader;
  auto parsed = parse_scheme_request(std::move(r), reader);
  return parsed ? "<dispatched>" : parsed.error().text;
}

TEST(SchemeRequest, AWellFormedPostIsParsedOnce) {
  JsonReader reader;
  auto r = full_request();
  set(r, "x-extra", "v");
  auto parsed = parse_scheme_request(r, reader);
  ASSERT_TRUE(parsed) << parsed.error().text;
  // %3A decodes to ":" and %7C to "|".
  EXPECT_EQ(parsed->cmd, "plugin:window|title");
  EXPECT_EQ(parsed->callback, 1u);
  EXPECT_EQ(parsed->error, 2u);
  EXPECT_EQ(parsed->origin, "veyra://localhost");
  EXPECT_EQ(parsed->invoke_key, "key");
  // A scheme request does not tell which frame sent it, so the field stays empty. For a posted
  // message the caller supplies it.
  EXPECT_EQ(parsed->main_frame, std::nullopt);
  EXPECT_EQ(std::get<boost::json::value>(parsed->body), boost::json::value(boost::json::object()));
  // The header was added as "x-extra", so finding it under "X-EXTRA" shows that lookup ignores
  // case.
  ASSERT_NE(parsed->headers.find("X-EXTRA"), nullptr);
  EXPECT_EQ(*parsed->headers.find("X-EXTRA"), "v");
}

TEST(SchemeRequest, EachCheckAnswersItsTextInOrder) {
  struct Case {
    const char* name;
    // A plain function pointer, which the lambdas below convert to only because they capture
    // nothing.
    void (*change)(facility::HttpRequest&);
    const char* text;
  };
  // Rows that break several things at once fix the order of the checks, since the text tells which
  // one answered first. The first row spoils both the content type and the key and must hear about
  // the content type.
  const Case cases[] = {
      {"an unparsable content type comes before a missing key",
       [](auto& r) {
         set(r, "content-type", "json");
         set(r, "Veyra-Invoke-Key", std::nullopt);
       },
       "unknown content type"},
      {"a missing key comes before every other missing header",
       [](auto& r) {
         // This drops Content-Type as well. An absent type is no error, so the first complaint is
         // about the key.
         r.headers.clear();
       },
       "missing Veyra-Invoke-Key header"},
      {"a key with a byte outside text", [](auto& r) { set(r, "veyra-invoke-key", "k\x01"); },
       "Veyra invoke key header value must be a string"},
      {"no Origin", [](auto& r) { set(r, "Origin", std::nullopt); }, "missing Origin header"},
      {"an Origin with a byte outside text", [](auto& r) { set(r, "Origin", "veyra://\xc3\xa9"); },
       "Origin header value must be a string"},
      {"an Origin that is not a URL", [](auto& r) { set(r, "Origin", "not a url"); }, "Origin header is not a valid URL"},
      {"no callback", [](auto& r) { set(r, "Veyra-Callback", std::nullopt); }, "missing Veyra-Callback header"},
      {"a callback outside text", [](auto& r) { set(r, "Veyra-Callback", "1\x7f"); },
       "Veyra callback header value must be a string"},
      {"no error id", [](auto& r) { set(r, "Veyra-Error", std::nullopt); }, "missing Veyra-Error header"},
      {"an error id outside text", [](auto& r) { set(r, "Veyra-Error", "\n"); },
       "Veyra error header value must be a string"},
      {"an error id of 4294967296", [](auto& r) { set(r, "Veyra-Error", "4294967296"); },
       "Veyra error header value must be a numeric string"},
      {"a text/plain body after every header passed", [](auto& r) { set(r, "Content-Type", "text/plain"); },
       "content type text/plain is not implemented"},
      {"a JSON body that does not parse", [](auto& r) { r.body = {'{'}; }, "<reader>"},
  };
  for (const auto& c : cases) {
    // Each row starts from a fresh request, so the changes do not add up.
    auto r = full_request();
    c.change(r);
    const std::string got = failure(std::move(r));
    // "<reader>" marks a row whose text comes from the JSON reader. Its wording is not fixed here;
    // the request only has to fail.
    if (std::string_view(c.text) == "<reader>") {
      EXPECT_NE(got, "<dispatched>") << c.name;
    } else {
      EXPECT_EQ(got, c.text) << c.name;
    }
  }
}

TEST(SchemeRequest, CallbackIdsAreUnsigned32BitDecimals) {
  // 4294967295 is 2^32 - 1, the largest id. One leading plus sign and leading zeros are accepted.
  for (const char* ok : {"0", "4294967295", "+7", "007"}) {
    auto r = full_request();
    set(r, "Veyra-Callback", ok);
    EXPECT_EQ(failure(std::move(r)), "<dispatched>") << ok;
  }
  // In turn: one past the maximum, a minus sign, a sign without digits, empty text, a trailing
  // letter, a leading space, a hexadecimal form, and twenty digits that would overflow even 64
  // bits.
  for (const char* bad : {"4294967296", "-1", "+", "", "12a", " 1", "0x1", "99999999999999999999"}) {
    auto r = full_request();
    set(r, "Veyra-Callback", bad);
    EXPECT_EQ(failure(std::move(r)), "Veyra callback header value must be a numeric string") << bad;
  }
}

TEST(SchemeRequest, BodiesFollowTheContentType) {
  JsonReader reader;
  auto r = full_request();
  set(r, "Content-Type", std::nullopt);  // absent: bytes
  // These bytes are not JSON, so they can only come through unchanged if no JSON parse is tried.
  r.body = {1, 2, 3};
  auto parsed = parse_scheme_request(r, reader);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(std::get<Bytes>(parsed->body), (Bytes{1, 2, 3}));

  set(r, "Content-Type", "Application/JSON; charset=utf-8");
  // The media type is matched without regard to case, and the charset parameter does not get in
  // the way.
  r.body = {'[', '1', ']'};
  parsed = parse_scheme_request(r, reader);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(std::get<boost::json::value>(parsed->body), boost::json::parse("[1]"));

  set(r, "Content-Type", "application/json\x01");  // not text: bytes
  // The body is still the valid JSON "[1]" from the step before, so getting bytes back is due to
  // the content type alone.
  parsed = parse_scheme_request(r, reader);
  ASSERT_TRUE(parsed);
  EXPECT_TRUE(std::holds_alternative<Bytes>(parsed->body));
}

TEST(SchemeRequest, JsonNestingIsBounded) {
  auto r = full_request();
  // The brackets balance, so the text is valid JSON and only its depth can make it fail. The limit
  // is inclusive: kMaxJsonDepth levels pass and one more is refused.
  const std::string deep = std::string(kMaxJsonDepth + 1, '[') + std::string(kMaxJsonDepth + 1, ']');
  r.body.assign(deep.begin(), deep.end());
  EXPECT_NE(failure(r), "<dispatched>");
  const std::string ok = std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']');
  r.body.assign(ok.begin(), ok.end());
  EXPECT_EQ(failure(r), "<dispatched>");
}

TEST(SchemeRequest, TheCommandIsThePathPercentDecoded) {
  EXPECT_EQ(command_from_uri("ipc://localhost/plugin%3Aevent%7Clisten"), "plugin:event|listen");
  // An escape cut short is kept as it stands.
  EXPECT_EQ(command_from_uri("ipc://localhost/a%2"), "a%2");
  // The query and the fragment are not part of the command, and the two escaped bytes form one
  // UTF-8 character.
  EXPECT_EQ(command_from_uri("ipc://localhost/caf%C3%A9?x#y"), "caf\xc3\xa9");
  // The byte FF can't occur in UTF-8, so it is replaced by U+FFFD, whose encoding is EF BF BD. The
  // x after it is kept.
  EXPECT_EQ(command_from_uri("ipc://localhost/%FFx"), "\xef\xbf\xbdx");
  EXPECT_EQ(command_from_uri("ipc://localhost"), "");
}

TEST(PostedMessage, MembersAreRead) {
  JsonReader reader;
  auto parsed = parse_message(
      R"({"cmd":"plugin:a|b","callback":4294967295,"error":0,"payload":[1],"options":{"headers":{"X-A":"1"}},"__VEYRA_INVOKE_KEY__":"k"})",
      "veyra://localhost", true, reader);
  ASSERT_TRUE(parsed) << parsed.error();
  EXPECT_EQ(parsed->cmd, "plugin:a|b");
  EXPECT_EQ(parsed->callback, 4294967295u);
  // The frame and the origin are the arguments given above, not members of the message, so the
  // page's own text does not set them.
  EXPECT_EQ(parsed->main_frame, true);
  EXPECT_EQ(parsed->origin, "veyra://localhost");
  EXPECT_EQ(*parsed->headers.text("x-a"), "1");
  EXPECT_EQ(std::get<boost::json::value>(parsed->body), boost::json::parse("[1]"));
  EXPECT_FALSE(parsed->scheme_answers);
}

TEST(PostedMessage, OnlyACallPostedWhileTheSchemeWorksIsAnsweredAsTheSchemeAnswers) {
  // Only a literal false turns the flag on. A 0, a missing member and null options all leave it
  // off, and none of them makes the message an error.
  const std::pair<const char*, bool> rows[] = {
      {R"("options":{"customProtocolIpcBlocked":false})", true},
      {R"("options":{"customProtocolIpcBlocked":true})", false},
      {R"("options":{"customProtocolIpcBlocked":0})", false},
      {R"("options":{})", false},
      {R"("options":null)", false},
  };
  JsonReader reader;
  for (const auto& [options, expected] : rows) {
    const std::string text =
        std::string(R"({"cmd":"c","callback":1,"error":2,"payload":{},)") + options + R"(,"__VEYRA_INVOKE_KEY__":"k"})";
    auto parsed = parse_message(text, "null", true, reader);
    ASSERT_TRUE(parsed) << text;
    EXPECT_EQ(parsed->scheme_answers, expected) << options;
  }
}

TEST(PostedMessage, MalformedMessagesAreReadersErrors) {
  JsonReader reader;
  // The first two are not a JSON object at all. The rest spoil one member each: cmd missing or a
  // number, a callback of 2^32 or with a fraction, payload missing, key missing, a header name
  // with a space, a header value that is a number.
  const char* bad[] = {
      "not json",
      "[]",
      R"({"callback":1,"error":2,"payload":null,"__VEYRA_INVOKE_KEY__":"k"})",
      R"({"cmd":1,"callback":1,"error":2,"payload":null,"__VEYRA_INVOKE_KEY__":"k"})",
      R"({"cmd":"c","callback":4294967296,"error":2,"payload":null,"__VEYRA_INVOKE_KEY__":"k"})",
      R"({"cmd":"c","callback":1.5,"error":2,"payload":null,"__VEYRA_INVOKE_KEY__":"k"})",
      R"({"cmd":"c","callback":1,"error":2,"__VEYRA_INVOKE_KEY__":"k"})",
      R"({"cmd":"c","callback":1,"error":2,"payload":null})",
      R"({"cmd":"c","callback":1,"error":2,"payload":null,"__VEYRA_INVOKE_KEY__":"k","options":{"headers":{"a b":"1"}}})",
      R"({"cmd":"c","callback":1,"error":2,"payload":null,"__VEYRA_INVOKE_KEY__":"k","options":{"headers":{"a":1}}})",
  };
  for (const char* text : bad) {
    auto parsed = parse_message(text, "null", false, reader);
    EXPECT_FALSE(parsed) << text;
    // EXPECT_FALSE lets the loop go on, so error() needs its own guard for a text that parsed
    // after all.
    if (!parsed) {
      EXPECT_FALSE(parsed.error().empty());
    }
  }
}

TEST(PostedMessage, AMessageOverTheBodyCapIsRefusedUnread) {
  JsonReader reader;
  // One byte over the cap. Spaces alone are not valid JSON either, so getting the size message and
  // not a parse error shows that the length is checked first.
  const std::string huge(runtime::kMaxRequestBody + 1, ' ');
  auto parsed = parse_message(huge, "null", false, reader);
  ASSERT_FALSE(parsed);
  EXPECT_EQ(parsed.error(), "message larger than 33554432 bytes");
}

}  // namespace
}  // namespace veyra::ipc
