// Custom-scheme request bodies read from a stream: whole, over the limit, or
// cut by a failing stream. GIO streams only: no display needed.

#include "veyra/facility/gtk/gtk_request_body.hpp"

#include <gtest/gtest.h>

#include <optional>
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
};

Read read_body(GInputStream* stream, std::size_t limit) {
  std::optional<Read> result;
  read_request_body(stream, limit, [&](BodyEnd end, std::vector<std::uint8_t> bytes) {
    result = Read{end, std::move(bytes)};
  });
  // Never answered before the call returns: the read goes on while the loop runs.
  EXPECT_FALSE(result.has_value());
  while (!result) g_main_context_iteration(nullptr, TRUE);
  return std::move(*result);
}

TEST(RequestBody, ABodyUpToTheLimitIsReadWholeWhileTheLoopRuns) {
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{64} << 10, (std::size_t{1} << 20) + 7}) {
    const auto body = pattern(size);
    auto read = read_body(memory_stream(body), size);
    EXPECT_EQ(read.end, BodyEnd::Whole) << size;
    EXPECT_EQ(read.bytes, body) << size;
  }
}

TEST(RequestBody, ABodyOneByteOverTheLimitIsTooLargeAndNotHandedOn) {
  for (const std::size_t limit : {std::size_t{0}, std::size_t{100}, std::size_t{1} << 20}) {
    auto read = read_body(memory_stream(pattern(limit + 1)), limit);
    EXPECT_EQ(read.end, BodyEnd::TooLarge) << limit;
    EXPECT_TRUE(read.bytes.empty()) << limit;
  }
}

TEST(RequestBody, AStreamThatFailsMidwayFailsTheReadInsteadOfCuttingTheBody) {
  auto read = read_body(failing_stream(pattern(std::size_t{512} << 10)), std::size_t{32} << 20);
  EXPECT_EQ(read.end, BodyEnd::Failed);
  EXPECT_TRUE(read.bytes.empty());
}

}  // namespace
}  // namespace veyra::facility::gtk
