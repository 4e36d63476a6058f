// veyra-acl-resolve: resolves a policy file against the core manifests and
// writes the resulting access tables as C++ source, run by the build.
//   veyra-acl-resolve --policy FILE --platform NAME --namespace NS --output FILE.cpp

#include "cpp_writer.hpp"
#include "veyra/ipc/access/core_manifests.hpp"
#include "veyra/ipc/access/policy_json.hpp"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>

namespace {

int fail(std::string_view message) {
  std::fprintf(stderr, "veyra-acl-resolve: %.*s\n", static_cast<int>(message.size()), message.data());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string policy_path, platform, name_space, output_path;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view option = argv[i];
    if (option == "--policy") {
      policy_path = argv[i + 1];
    } else if (option == "--platform") {
      platform = argv[i + 1];
    } else if (option == "--namespace") {
      name_space = argv[i + 1];
    } else if (option == "--output") {
      output_path = argv[i + 1];
    } else {
      return fail("unknown option " + std::string(option));
    }
  }
  if (policy_path.empty() || platform.empty() || name_space.empty() || output_path.empty() || argc % 2 == 0) {
    return fail("usage: veyra-acl-resolve --policy FILE --platform NAME --namespace NS --output FILE.cpp");
  }
  std::ifstream in(policy_path, std::ios::binary);
  if (!in) return fail("cannot read " + policy_path);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto tables = veyra::acl::load_policy(text, veyra::acl::core_manifests(), platform);
  if (!tables) return fail(policy_path + ": " + tables.error().text());
  const std::string source = veyra::acl_resolve::write_cpp(*tables, name_space);
  // Write only when the text changed, so that the build does not recompile for nothing.
  {
    std::ifstream old(output_path, std::ios::binary);
    if (old) {
      std::stringstream current;
      current << old.rdbuf();
      if (current.str() == source) return 0;
    }
  }
  std::ofstream out(output_path, std::ios::binary | std::ios::trunc);
  out << source;
  if (!out.flush()) return fail("cannot write " + output_path);
  return 0;
}
