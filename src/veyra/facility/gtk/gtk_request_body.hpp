#pragma once
// The body of a custom-scheme request, read from WebKit's stream without
// blocking the main thread and never past a limit.

#include "veyra/facility/gtk/gtk_compat.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace veyra::facility::gtk {

enum class BodyEnd : std::uint8_t {
  Whole,     // read to its end; the bytes are the whole body
  TooLarge,  // longer than the limit; reading stopped there
  Failed,    // the stream failed; the bytes are not the body
};

using BodyDone = std::move_only_function<void(BodyEnd end, std::vector<std::uint8_t> bytes)>;

// main thread. Reads `stream` (takes the reference) without blocking: what it
// holds already at once, the rest asynchronously. `done` is called once, on
// the main thread, before this function returns when the stream held the whole
// body, else later from the loop. The buffer grows with the body, up to one
// byte over `limit`.
void read_request_body(GInputStream* stream, std::size_t limit, BodyDone done);

}  // namespace veyra::facility::gtk
