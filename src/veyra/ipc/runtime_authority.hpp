#pragma once
// The access authority: which pages may invoke which commands. Built once from
// the compiled-in access tables; until those tables are resolved it holds no
// entry, so every command is refused.

namespace veyra {

class RuntimeAuthority {
 public:
  RuntimeAuthority() = default;
};

}  // namespace veyra
