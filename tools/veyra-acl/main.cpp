// veyra-acl: answers access decisions on JSON lines.
//   veyra-acl check [--policy FILE] < requests.jsonl > answers.jsonl
// Without --policy it uses the product's compiled-in tables; with it, a policy
// file as the build's resolver reads it, resolved for this platform.

#include "decide.hpp"
#include "tovenmark/access_tables.hpp"
#include "veyra/ipc/access/core_manifests.hpp"
#include "veyra/ipc/access/policy_json.hpp"
#include "veyra/ipc/access/resolve.hpp"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

namespace {

int usage() {
  std::fputs("usage: veyra-acl check [--policy FILE] < json-lines\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || std::string_view(argv[1]) != "check") return usage();
  veyra::RuntimeAuthority authority;
  if (argc == 4 && std::string_view(argv[2]) == "--policy") {
    std::ifstream in(argv[3], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "veyra-acl: cannot read %s\n", argv[3]);
      return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto tables = veyra::acl::load_policy(text, veyra::acl::core_manifests(), veyra::acl::kThisPlatform);
    if (!tables) {
      std::fprintf(stderr, "veyra-acl: %s: %s\n", argv[3], tables.error().text().c_str());
      return 1;
    }
    authority = veyra::RuntimeAuthority(veyra::acl::core_manifests(), std::move(*tables));
  } else if (argc == 2) {
    authority = veyra::RuntimeAuthority(veyra::acl::core_manifests(),
                                        veyra::acl::to_resolved(tovenmark::access_tables()));
  } else {
    return usage();
  }
  std::ios::sync_with_stdio(false);
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::cout << veyra::acl_tool::answer(authority, line) << '\n';
  }
  std::cout.flush();
  return 0;
}
