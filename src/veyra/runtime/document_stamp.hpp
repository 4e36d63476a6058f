#pragma once
// Stamps of main-frame documents. Every web view of the process draws from one
// sequence: once when it is built (the empty document it starts with) and
// again each time its main frame commits a new document. A later document
// therefore has a larger stamp than an earlier one, whichever web view showed
// either, and a web view that takes the label of a closed one starts above
// every document the closed one had.
//
// Each request a page sends carries the stamp its web view showed when the
// request reached the main thread; the notification of a commit carries the
// new stamp. Whoever keeps per-document state can then tell a request of the
// new document from a late one of the old, whichever of the request and the
// queued notification is handled first.

#include <cstdint>
#include <string>

namespace veyra::runtime {

using DocumentStamp = std::uint64_t;

// any thread. A stamp larger than every one drawn before it.
DocumentStamp next_document_stamp();

// any thread. The largest stamp drawn so far; 0 before the first.
DocumentStamp latest_document_stamp();

// The stamp of the document a web view shows now. Main thread only: the
// page-load bridge advances it inside the engine's commit callback, before
// anything is posted, and the request bridges read it as each request arrives.
struct DocumentCell {
  DocumentStamp stamp = next_document_stamp();
  // The address the main frame committed last; empty before the first commit.
  std::string url;
};

}  // namespace veyra::runtime
