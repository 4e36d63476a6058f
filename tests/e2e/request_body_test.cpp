// Custom-scheme request bodies read from a stream: whole, over the limit, or
// cut by a failing stream. GIO streams only: no display needed.

#include "veyra/facility/gtk/gtk_request_body.hpp"

#include <gtest/gtest.h>

#include <gio/gunixinputstream.h>
#include <memory>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <optional>
#include <thread>
#include <utility>

namespace veyra::facility::gtk {
namespace {

std::vector<std::uint8_t> pattern(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  std::uint32_t x = 12345;
  for (auto& b : bytes) {
    x = x * 1103515245u + 12345u;
    b = static_cast<std::uint8_t>(x >> 24);
  }
  return bytes;
}

GInputStream* memory_stream(const std::vector<std::uint8_t>& bytes) {
  GBytes* data = g_bytes_new(bytes.data(), bytes.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(data);
  g_bytes_unref(data);
  return stream;
}

// A stream that gives the first bytes of a body and then fails: a gzip text
// cut in the middle, read through the decompressor.
GInputStream* failing_stream(const std::vector<std::uint8_t>& body) {
  GObjectPtr<GConverter> compressor(G_CONVERTER(g_zlib_compressor_new(G_ZLIB_COMPRESSOR_FORMAT_GZIP, 1)));
  GObjectPtr<GInputStream> plain(memory_stream(body));
  GObjectPtr<GInputStream> compressing(g_converter_input_stream_new(plain.get(), compressor.get()));
  std::vector<std::uint8_t> packed(body.size() * 2 + 1024);
  gsize packed_size = 0;
  EXPECT_TRUE(g_input_stream_read_all(compressing.get(), packed.data(), packed.size(), &packed_size, nullptr, nullptr));
  packed.resize(packed_size / 2);
  GObjectPtr<GConverter> decompressor(G_CONVERTER(g_zlib_decompressor_new(G_ZLIB_COMPRESSOR_FORMAT_GZIP)));
  GObjectPtr<GInputStream> cut(memory_stream(packed));
  return g_converter_input_stream_new(cut.get(), decompressor.get());
}

struct Read {
  BodyEnd end = BodyEnd::Failed;
  std::vector<std::uint8_t> bytes;
  bool at_once = false;  // answered before read_request_body returned
};

Read read_body(GInputStream* stream, std::size_t limit, std::shared_ptr<BodyBudget> budget = nullptr,
               BodyReservation* kept = nullptr) {
  std::optional<Read> result;
  read_request_body(stream, limit, BodyReservation(std::move(budget)),
                    [&](BodyEnd end, std::vector<std::uint8_t> bytes, BodyReservation held) {
                      result = Read{end, std::move(bytes)};
                      if (kept != nullptr) *kept = std::move(held);
                    });
  const bool at_once = result.has_value();
  while (!result) g_main_context_iteration(nullptr, TRUE);
  result->at_once = at_once;
  return std::move(*result);
}

// The body arrives through a pipe from another thread, in pieces, so the
// reader finds it incomplete and has to wait on the loop for the rest.
Read read_body_through_pipe(const std::vector<std::uint8_t>& body, std::size_t limit) {
  // The reader may close its end first (a body over the limit).
  std::signal(SIGPIPE, SIG_IGN);
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  std::thread writer([fd = fds[1], &body] {
    std::size_t written = 0;
    while (written < body.size()) {
      const auto piece = std::min<std::size_t>(body.size() - written, 3000);
      const auto n = write(fd, body.data() + written, piece);
      if (n <= 0) break;
      written += static_cast<std::size_t>(n);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    close(fd);
  });
  auto read = read_body(g_unix_input_stream_new(fds[0], TRUE), limit);
  writer.join();
  return read;
}

TEST(RequestBody, ABodyUpToTheLimitIsReadWhole) {
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{64} << 10, (std::size_t{1} << 20) + 7}) {
    const auto body = pattern(size);
    // A stream that holds the whole body (as WebKit's does) is read at once.
    auto read = read_body(memory_stream(body), size);
    EXPECT_EQ(read.end, BodyEnd::Whole) << size;
    EXPECT_EQ(read.bytes, body) << size;
    EXPECT_TRUE(read.at_once) << size;
  }
  // One that is still filling is read as it fills, while the loop runs.
  const auto body = pattern(std::size_t{200} << 10);
  auto read = read_body_through_pipe(body, body.size());
  EXPECT_EQ(read.end, BodyEnd::Whole);
  EXPECT_EQ(read.bytes, body);
  EXPECT_FALSE(read.at_once);
}

TEST(RequestBody, ABodyOneByteOverTheLimitIsTooLargeAndNotHandedOn) {
  for (const std::size_t limit : {std::size_t{0}, std::size_t{100}, std::size_t{1} << 20}) {
    auto read = read_body(memory_stream(pattern(limit + 1)), limit);
    EXPECT_EQ(read.end, BodyEnd::TooLarge) << limit;
    EXPECT_TRUE(read.bytes.empty()) << limit;
  }
  auto read = read_body_through_pipe(pattern(std::size_t{100} << 10), std::size_t{64} << 10);
  EXPECT_EQ(read.end, BodyEnd::TooLarge);
  EXPECT_TRUE(read.bytes.empty());
}

TEST(RequestBody, ReadingStopsWhereTheWebviewsBudgetForBodiesInFlightEnds) {
  auto budget = std::make_shared<BodyBudget>(std::size_t{3} << 20);
  const auto first = pattern(std::size_t{2} << 20);
  BodyReservation kept;
  auto read = read_body(memory_stream(first), std::size_t{32} << 20, budget, &kept);
  EXPECT_EQ(read.end, BodyEnd::Whole);
  EXPECT_EQ(read.bytes, first);
  // The whole body stays counted while its request is in flight.
  EXPECT_EQ(budget->in_flight(), first.size());
  // A second body that does not fit beside it is cut off, and takes nothing.
  read = read_body(memory_stream(pattern(std::size_t{2} << 20)), std::size_t{32} << 20, budget);
  EXPECT_EQ(read.end, BodyEnd::OverBudget);
  EXPECT_TRUE(read.bytes.empty());
  EXPECT_EQ(budget->in_flight(), first.size());
  // A small one still fits.
  read = read_body(memory_stream(pattern(1000)), std::size_t{32} << 20, budget);
  EXPECT_EQ(read.end, BodyEnd::Whole);
  EXPECT_EQ(budget->in_flight(), first.size());  // its reservation went with the read
  kept.release();
  EXPECT_EQ(budget->in_flight(), 0u);
  // A body over the limit gives its budget back at once.
  read = read_body(memory_stream(pattern(5000)), 4096, budget);
  EXPECT_EQ(read.end, BodyEnd::TooLarge);
  EXPECT_EQ(budget->in_flight(), 0u);
}

TEST(RequestBody, AStreamThatFailsMidwayFailsTheReadInsteadOfCuttingTheBody) {
  auto read = read_body(failing_stream(pattern(std::size_t{512} << 10)), std::size_t{32} << 20);
  EXPECT_EQ(read.end, BodyEnd::Failed);
  EXPECT_TRUE(read.bytes.empty());
}

}  // namespace
}  // namespace veyra::facility::gtk
