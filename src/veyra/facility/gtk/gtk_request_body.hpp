#pragma once
// The body of a custom-scheme request, read from WebKit's stream without
// blocking the main thread and never past a limit.

#include "veyra/facility/gtk/gtk_compat.hpp"
#include "veyra/facility/native_webview.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace veyra::facility::gtk {

enum class BodyEnd : std::uint8_t {
  Whole,       // read to its end; the bytes are the whole body
  TooLarge,    // longer than the limit; reading stopped there
  OverBudget,  // the budget refused room for more; reading stopped there
  Failed,      // the stream failed; the bytes are not the body
};

// `held` is the budget taken for the bytes; with the whole body it stays
// taken until the caller lets it go.
using BodyDone = std::move_only_function<void(BodyEnd end, std::vector<std::uint8_t> bytes, BodyReservation held)>;

// main thread. Reads `stream` (takes the reference) without blocking: what it
// holds already at once, the rest asynchronously. `done` is called once, on
// the main thread, before this function returns when the stream held the whole
// body, else later from the loop. The buffer grows with the body, up to one
// byte over `limit`; each piece read is taken from `budget`, and reading ends
// where the budget refuses one.
//
// What WebKit holds meanwhile (WebKitGTK 2.50): the page's whole body comes
// with the request, before the scheme callback runs. Its bytes stay in the
// web process's shared memory, mapped into this process; they become part of
// this process's resident memory only as they are read, and go when the
// request is finished. So a body that stops being read costs nothing more.
void read_request_body(GInputStream* stream, std::size_t limit, BodyReservation budget, BodyDone done);

}  // namespace veyra::facility::gtk
