#include "veyra/facility/gtk/gtk_request_body.hpp"

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

namespace veyra::facility::gtk {
namespace {

constexpr std::size_t kFirstChunk = std::size_t{64} << 10;

struct BodyReader {
  GObjectPtr<GInputStream> stream;
  std::vector<std::uint8_t> bytes;
  std::size_t size = 0;
  std::size_t limit = 0;
  BodyDone done;
};

void finish(std::unique_ptr<BodyReader> reader, BodyEnd end) {
  reader->bytes.resize(end == BodyEnd::Whole ? reader->size : 0);
  auto done = std::move(reader->done);
  auto bytes = std::move(reader->bytes);
  reader.reset();  // closes our reference to the stream first
  done(end, std::move(bytes));
}

void read_more(std::unique_ptr<BodyReader> reader);

void on_read(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<BodyReader> reader(static_cast<BodyReader*>(data));
  GError* error = nullptr;
  const gssize read = g_input_stream_read_finish(G_INPUT_STREAM(source), result, &error);
  if (read < 0) {
    g_clear_error(&error);
    finish(std::move(reader), BodyEnd::Failed);
    return;
  }
  if (read == 0) {
    finish(std::move(reader), BodyEnd::Whole);
    return;
  }
  reader->size += static_cast<std::size_t>(read);
  if (reader->size > reader->limit) {
    finish(std::move(reader), BodyEnd::TooLarge);
    return;
  }
  read_more(std::move(reader));
}

void read_more(std::unique_ptr<BodyReader> reader) {
  // One byte past the limit is enough to know the body is too large.
  const std::size_t ceiling = reader->limit == std::numeric_limits<std::size_t>::max() ? reader->limit : reader->limit + 1;
  if (reader->size == reader->bytes.size()) {
    const std::size_t grown = std::max(kFirstChunk, reader->size > ceiling / 2 ? ceiling : reader->size * 2);
    reader->bytes.resize(std::min(grown, ceiling));
  }
  auto* stream = reader->stream.get();
  auto* buffer = reader->bytes.data() + reader->size;
  const std::size_t room = reader->bytes.size() - reader->size;
  g_input_stream_read_async(stream, buffer, room, G_PRIORITY_DEFAULT, nullptr, &on_read, reader.release());
}

}  // namespace

void read_request_body(GInputStream* stream, std::size_t limit, BodyDone done) {
  auto reader = std::make_unique<BodyReader>();
  reader->stream.reset(stream);
  reader->limit = limit;
  reader->done = std::move(done);
  read_more(std::move(reader));
}

}  // namespace veyra::facility::gtk
