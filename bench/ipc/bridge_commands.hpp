#pragma once
// The "bench" test plugin of the bridge benchmark, written as a command table,
// and the access it is given: every command, to local pages in any window.
//
//   echo {value}  answers the value           bytes <raw>  answers the same bytes
//   small {i}     answers i                   big {i}      answers {"i", "text"} of 20 KB
//   raw <bytes>   answers the same bytes (first four: the call's number, big-endian)
//
// small, big and raw note each call in the ledger: how often each call number
// ran and over which transport.

#include "veyra/app/bridge/command_table.hpp"
#include "veyra/ipc/runtime_authority.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace veyra::bench {

struct CallLedger {
  std::vector<std::uint32_t> runs;  // by call number
  std::size_t over_scheme = 0;
  std::size_t over_messages = 0;
  std::size_t refused = 0;  // numbers out of range, bytes too short
};

// loop thread only. The ledger the burst's commands write into.
CallLedger& call_ledger();

const CommandTable& bench_commands();
RuntimeAuthority bench_authority();

}  // namespace veyra::bench
