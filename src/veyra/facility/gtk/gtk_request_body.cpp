#include "veyra/facility/gtk/gtk_request_body.hpp"

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

namespace veyra::facility::gtk {
namespace {

// Most bodies are small calls: start small (the buffer is zero-filled as it
// grows) and double.
constexpr std::size_t kFirstChunk = std::size_t{4} << 10;

struct BodyReader {
  GObjectPtr<GInputStream> stream;
  std::vector<std::uint8_t> bytes;
  std::size_t size = 0;
  std::size_t limit = 0;
  BodyReservation held;
  BodyDone done;
};

void finish(std::unique_ptr<BodyReader> reader, BodyEnd end) {
  if (end == BodyEnd::Whole) {
    reader->bytes.resize(reader->size);
  } else {
    reader->bytes = {};
    reader->held.release();
  }
  auto done = std::move(reader->done);
  auto bytes = std::move(reader->bytes);
  auto held = std::move(reader->held);
  reader.reset();  // closes our reference to the stream first
  done(end, std::move(bytes), std::move(held));
}

// Counts `read` more bytes of the body; where the limit or the budget ends,
// reading ends.
std::optional<BodyEnd> count(BodyReader& reader, std::size_t read) {
  reader.size += read;
  if (reader.size > reader.limit) return BodyEnd::TooLarge;
  if (!reader.held.grow(read)) return BodyEnd::OverBudget;
  return std::nullopt;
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
  if (auto end = count(*reader, static_cast<std::size_t>(read))) {
    finish(std::move(reader), *end);
    return;
  }
  read_more(std::move(reader));
}

// Room for the next read: the buffer doubles when full, up to one byte past
// the limit, which is enough to know the body is too large.
void make_room(BodyReader& reader) {
  if (reader.size != reader.bytes.size()) return;
  const std::size_t ceiling = reader.limit == std::numeric_limits<std::size_t>::max() ? reader.limit : reader.limit + 1;
  const std::size_t grown = std::max(kFirstChunk, reader.size > ceiling / 2 ? ceiling : reader.size * 2);
  reader.bytes.resize(std::min(grown, ceiling));
}


enum class Step : std::uint8_t { More, Wait, Done };

// Takes what the stream has without waiting for it. WebKit's body stream can
// be polled and usually holds the whole body already, so a small call is read
// here, in the scheme callback, without a trip through the main loop.
Step read_ready(std::unique_ptr<BodyReader>& reader) {
  auto* pollable = G_POLLABLE_INPUT_STREAM(reader->stream.get());
  make_room(*reader);
  GError* error = nullptr;
  const gssize read = g_pollable_input_stream_read_nonblocking(
      pollable, reader->bytes.data() + reader->size, reader->bytes.size() - reader->size, nullptr, &error);
  if (read < 0) {
    const bool would_block = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_WOULD_BLOCK);
    g_clear_error(&error);
    if (would_block) return Step::Wait;
    finish(std::move(reader), BodyEnd::Failed);
    return Step::Done;
  }
  if (read == 0) {
    finish(std::move(reader), BodyEnd::Whole);
    return Step::Done;
  }
  if (auto end = count(*reader, static_cast<std::size_t>(read))) {
    finish(std::move(reader), *end);
    return Step::Done;
  }
  return Step::More;
}

void read_more(std::unique_ptr<BodyReader> reader) {
  make_room(*reader);
  auto* stream = reader->stream.get();
  auto* buffer = reader->bytes.data() + reader->size;
  const std::size_t room = reader->bytes.size() - reader->size;
  g_input_stream_read_async(stream, buffer, room, G_PRIORITY_DEFAULT, nullptr, &on_read, reader.release());
}

}  // namespace

void read_request_body(GInputStream* stream, std::size_t limit, BodyReservation budget, BodyDone done) {
  auto reader = std::make_unique<BodyReader>();
  reader->stream.reset(stream);
  reader->limit = limit;
  reader->held = std::move(budget);
  reader->done = std::move(done);
  if (G_IS_POLLABLE_INPUT_STREAM(stream) && g_pollable_input_stream_can_poll(G_POLLABLE_INPUT_STREAM(stream))) {
    Step step = Step::More;
    while (step == Step::More) step = read_ready(reader);
    if (step == Step::Done) return;
  }
  read_more(std::move(reader));
}

}  // namespace veyra::facility::gtk
