// Channels: messages across both thresholds, the fetch command, and channel
// data that answers only the web view it was stored for.

#include "bridge_fixture.hpp"

#include <gmock/gmock.h>

#include <regex>

namespace veyra::testing {
namespace {

using ::testing::HasSubstr;

class ChannelTest : public BridgeTest {
 protected:
  // Sums up an answer as status, content type, body size and the first three bytes, so that a
  // large body is checked without being printed: "ok application/json 8192 "xx".
  std::string fetch(const Page& page, std::string id) {
    auto request = post_keyed("plugin:__VEYRA_CHANNEL__|fetch", "");
    request.headers.emplace_back("veyra-channel-id", std::move(id));
    auto exchange = send(page, std::move(request));
    drain();
    if (!exchange->response) return "<no answer>";
    return header(*exchange->response, "Veyra-Response") + " " + header(*exchange->response, "Content-Type") + " " +
           std::to_string(exchange->response->body.size()) + " " +
           body_text(*exchange->response).substr(0, 3);
  }
};

TEST_F(ChannelTest, MessagesCrossBothThresholdsAndTheChannelEnds) {
  const auto page = open("main");
  const auto other = open("second");
  // Each pair straddles a threshold: 8191 bytes of JSON and 1023 raw bytes are sent inside the
  // script, while 8192 and 1024 are stored and the script fetches them by id.
  boost::json::object args{{"onMessage", "__CHANNEL__:5"},
                           {"jsonSizes", boost::json::array{8191, 8192}},
                           {"rawSizes", boost::json::array{1023, 1024}}};
  post_message(page, message("plugin:test|stream", args));
  drain();
  const auto& scripts = view(page).evaluated;
  // Four messages, the end of the channel, and the answer to the command itself, which goes to
  // callback 11 from the fixture's message.
  ASSERT_EQ(scripts.size(), 6u);
  const std::string head = "window.__VEYRA_INTERNALS__.runCallback(5, { message: ";
  EXPECT_TRUE(scripts[0].starts_with(head + "\"xxx")) << scripts[0].substr(0, 80);
  // The 8191 counts the serialized JSON, the string's quotes included.
  EXPECT_EQ(scripts[0].size(), head.size() + 8191 + std::string_view(", index: 0 })").size());
  EXPECT_THAT(scripts[1], HasSubstr("plugin:__VEYRA_CHANNEL__|fetch"));
  EXPECT_THAT(scripts[1], HasSubstr("index: 1 }"));
  EXPECT_TRUE(scripts[2].starts_with(head + "new Uint8Array([7,7,")) << scripts[2].substr(0, 80);
  EXPECT_THAT(scripts[2], HasSubstr("index: 2 }"));
  EXPECT_THAT(scripts[3], HasSubstr("plugin:__VEYRA_CHANNEL__|fetch"));
  EXPECT_EQ(scripts[4], "window.__VEYRA_INTERNALS__.runCallback(5, { end: true, index: 4 })");
  EXPECT_EQ(scripts[5], "window.__VEYRA_INTERNALS__.runCallback(11, null)");

  const std::regex id_pattern("'Veyra-Channel-Id': '([0-9]+)'");
  std::smatch json_id;
  std::smatch raw_id;
  ASSERT_TRUE(std::regex_search(scripts[1], json_id, id_pattern));
  ASSERT_TRUE(std::regex_search(scripts[3], raw_id, id_pattern));
  EXPECT_NE(json_id[1].str(), raw_id[1].str());

  // Another web view, even one allowed nothing else, learns nothing and takes nothing.
  EXPECT_EQ(fetch(other, json_id[1]), "error application/json 16 \"da");
  // Succeeds only if the refused fetch from the other web view left the data in place. This one
  // takes it, so repeating it gives the same error the other view got.
  EXPECT_EQ(fetch(page, json_id[1]), "ok application/json 8192 \"xx");
  EXPECT_EQ(fetch(page, json_id[1]), "error application/json 16 \"da");
  EXPECT_EQ(fetch(page, raw_id[1]), "ok application/octet-stream 1024 \x07\x07\x07");
  // An id that is not a number gets a different error from an unknown one, 27 bytes instead of 16.
  EXPECT_EQ(fetch(page, "x"), "error application/json 27 \"mi");
}

}  // namespace
}  // namespace veyra::testing
