// Numbers a hostile page puts into window commands: each is refused with the
// argument text and changes nothing, or is held to what the display can show.
// JSON cannot carry NaN; `1e400` is the text the parser turns into infinity.

#include "window_fixture.hpp"

#include <gmock/gmock.h>

#include <chrono>
#include <thread>

namespace veyra::testing {
namespace {

using ::testing::StartsWith;

// The fixture's tables grant every window command to "main", so a refusal here comes from reading
// the argument and not from access control. Many rows sit exactly one step past a limit:
// 2147483648 is 2^31, the first integer an i32 cannot hold, and 18446744073709551616 is 2^64, the
// first past a u64. Others use a fraction, a negative number or 1e308 where an integer type is
// expected.
TEST_F(WindowCommandsTest, NumbersOutsideTheirTypeAreRefusedAndChangeNothing) {
  const auto main = open("main");
  struct Row {
    const char* command;
    const char* args;  // JSON text
    // The argument name the refusal must quote. It is "value" unless a row says otherwise;
    // monitor_from_point takes `x` and `y` as separate arguments, so its rows name the one that is
    // out of range.
    const char* key = "value";
  };
  const Row rows[] = {
      // Physical positions are i32.
      {"set_position", R"({"value":{"Physical":{"x":2147483648,"y":0}}})"},
      {"set_position", R"({"value":{"Physical":{"x":0,"y":-2147483649}}})"},
      {"set_position", R"({"value":{"Physical":[1e308,0]}})"},
      {"set_position", R"({"value":{"Physical":[0.5,0]}})"},
      {"set_cursor_position", R"({"value":{"Physical":[4294967296,0]}})"},
      // Logical positions are finite.
      {"set_position", R"({"value":{"Logical":{"x":1e400,"y":0}}})"},
      {"set_cursor_position", R"({"value":{"Logical":[0,-1e400]}})"},
      // Physical sizes are u32.
      {"set_size", R"({"value":{"Physical":{"width":-1,"height":10}}})"},
      {"set_size", R"({"value":{"Physical":{"width":10,"height":4294967296}}})"},
      {"set_size", R"({"value":{"Physical":[1e308,10]}})"},
      {"set_min_size", R"({"value":{"Physical":[2.5,10]}})"},
      {"set_max_size", R"({"value":{"Physical":[10,-2147483649]}})"},
      // Logical sizes are finite.
      {"set_size", R"({"value":{"Logical":{"width":1e400,"height":10}}})"},
      {"set_min_size", R"({"value":{"Logical":[10,-1e400]}})"},
      // Pixel lengths: i32 or a finite number.
      {"set_size_constraints", R"({"value":{"minWidth":{"Physical":2147483648}}})"},
      {"set_size_constraints", R"({"value":{"maxHeight":{"Physical":-1e308}}})"},
      {"set_size_constraints", R"({"value":{"maxWidth":{"Logical":1e400}}})"},
      // Points are finite.
      {"monitor_from_point", R"({"x":1e400,"y":0})", "x"},
      {"monitor_from_point", R"({"x":0,"y":-1e400})", "y"},
      // Badge counts are i64, progress a u64.
      {"set_badge_count", R"({"value":9223372036854775808})"},
      {"set_badge_count", R"({"value":1e308})"},
      {"set_badge_count", R"({"value":0.5})"},
      {"set_progress_bar", R"({"value":{"progress":-1}})"},
      {"set_progress_bar", R"({"value":{"progress":18446744073709551616}})"},
      {"set_progress_bar", R"({"value":{"progress":1.5}})"},
      // Flags are booleans, not numbers.
      {"set_resizable", R"({"value":1})"},
  };
  // Taken once before the loop and compared once after it, so a difference shows that some row
  // changed the window without telling which one.
  const auto before = snapshot(state(main));
  for (const auto& row : rows) {
    // Only the start of the answer is pinned, up to the colon; the reason after it may vary. For
    // the first monitor_from_point row the prefix is: error "invalid args `x` for command
    // `monitor_from_point`: with the quote opening the JSON string in the body.
    EXPECT_THAT(call(main, row.command, row.args),
                StartsWith(fmt::format("error \"invalid args `{}` for command `{}`: ", row.key, row.command)))
        << row.args;
  }
  drain();
  EXPECT_EQ(snapshot(state(main)), before);
}

// A raw body has no keys to look up, so the refusal has to come from the first key a command
// reads. Were it treated as an absent optional label, is_maximized, title and center could go on
// to run without one.
TEST_F(WindowCommandsTest, ABytesPayloadIsRefusedForTheFirstKeyEvenAnOptionalOne) {
  const auto main = open("main");
  struct Row {
    const char* command;
    const char* key;
  };
  // Only optional keys: bytes must not read as "every key absent".
  const Row rows[] = {{"is_maximized", "label"}, {"title", "label"}, {"center", "label"}, {"set_title", "value"}};
  const auto before = snapshot(state(main));
  for (const auto& row : rows) {
    // Built with post() because call() sends its arguments as JSON text; the body here is the
    // single byte 0x01 with a binary content type.
    auto request = post(std::string("plugin:window|") + row.command, "\x01", key(), "veyra://localhost",
                        "application/octet-stream");
    auto exchange = send(main, std::move(request));
    drain();
    // The answer may not be there after one drain, so this polls up to 400 times at 5 ms, about
    // two seconds, and stops as soon as a response appears.
    for (int i = 0; i < 400 && !exchange->response; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      drain();
    }
    // An assertion rather than an expectation, because the next check dereferences the response.
    ASSERT_TRUE(exchange->response.has_value()) << row.command;
    // The body is compared whole, including the quotes that make it a JSON string.
    EXPECT_EQ(body_text(*exchange->response),
              fmt::format("\"command {} expected a value for key {} but the IPC call used a bytes payload\"",
                          row.command, row.key))
        << row.command;
  }
  EXPECT_EQ(snapshot(state(main)), before);
}

// These numbers fit their argument types, so the commands must succeed. Coordinates and sizes are
// then held to a finite range, while the badge count and progress rows expect the extreme integer
// back unchanged.
TEST_F(WindowCommandsTest, LargeButValidNumbersAreHeldToWhatTheDisplayShows) {
  const auto main = open("main");
  struct Row {
    const char* command;
    const char* args;
    // Looks only at the fields its own command sets, since the rows run one after another on the
    // same window and earlier changes stay in place.
    std::function<bool(const facility::memory::WindowState&)> holds;
  };
  // The window is at scale 2: 32767 physical pixels are 16383.5 points.
  const Row rows[] = {
      {"set_position", R"({"value":{"Logical":[1e308,-1e308]}})",
       [](const auto& s) {
         // Logical values are limited directly in points: 1e308 becomes 32767 and -1e308 becomes
         // -32768, with no scaling.
         return s.position == LogicalPosition<double>{32767, -32768};
       }},
      {"set_position", R"({"value":{"Physical":[2147483647,-2147483648]}})",
       [](const auto& s) {
         // The limit applies in physical pixels before the division by the scale: 2147483647
         // becomes 32767, then 16383.5 points. Dividing first would leave 32767 points.
         return s.position == LogicalPosition<double>{16383.5, -16384};
       }},
      {"set_cursor_position", R"({"value":{"Logical":[-1e308,1e308]}})",
       [](const auto& s) {
         return s.cursor_position == LogicalPosition<double>{-32768, 32767};
       }},
      {"set_size", R"({"value":{"Physical":[4294967295,4294967295]}})",
       [](const auto& s) {
         return s.content_size == LogicalSize<double>{16383.5, 16383.5};
       }},
      {"set_max_size", R"({"value":{"Logical":[1e308,-5]}})",
       [](const auto& s) { return s.attributes.max_width == 32767 && s.attributes.max_height == 0; }},
      {"set_size_constraints", R"({"value":{"minWidth":{"Physical":2147483647},"minHeight":{"Logical":1e308}}})",
       [](const auto& s) { return s.attributes.min_width == 16383.5 && s.attributes.min_height == 32767; }},
      {"set_badge_count", R"({"value":-9223372036854775808})",
       [](const auto& s) { return s.badge_count == std::numeric_limits<std::int64_t>::min(); }},
      {"set_progress_bar", R"({"value":{"progress":18446744073709551615}})",
       [](const auto& s) { return s.progress.progress == std::numeric_limits<std::uint64_t>::max(); }},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(call(main, row.command, row.args), "ok null") << row.args;
    drain();
    // The state is looked up again for each row, and the whole snapshot is printed when the check
    // fails.
    EXPECT_TRUE(row.holds(*state(main))) << row.args << "\n" << snapshot(state(main));
  }
  // Finite, so it is accepted where 1e400 is refused; the answer for such a point is null.
  EXPECT_EQ(call(main, "monitor_from_point", R"({"x":1e308,"y":-1e308})"), "ok null");
  // A window created with numbers of the same kind.
  EXPECT_EQ(call(main, "create",
                 R"({"options":{"label":"huge","width":1e308,"height":0,"x":1e308,"y":-1e308,)"
                 R"("minWidth":1e308,"maxHeight":1e308}})"),
            "ok null");
  // Answers are in physical pixels: the width was held to 32767 points, which is 65534 at scale 2,
  // and the zero height stays zero.
  EXPECT_EQ(call(main, "inner_size", R"({"label":"huge"})"), R"(ok {"width":65534,"height":0})");
  // The same doubling applies to the position: 32767 gives 65534 and -32768 gives -65536.
  EXPECT_EQ(call(main, "outer_position", R"({"label":"huge"})"), R"(ok {"x":65534,"y":-65536})");
}

}  // namespace
}  // namespace veyra::testing
