/*
 * Draws document stamps from one atomic counter; fetch_add returns the old value, so the added 1
 * makes the first stamp 1.
 */
#include "veyra/runtime/document_stamp.hpp"

#include <atomic>

namespace veyra::runtime {
namespace {

std::atomic<DocumentStamp> latest{0};

}  // namespace

DocumentStamp next_document_stamp() { return latest.fetch_add(1) + 1; }

DocumentStamp latest_document_stamp() { return latest.load(); }

}  // namespace veyra::runtime
