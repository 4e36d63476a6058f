// veyra-assets: compiles asset files into the C++ source of a compressed
// asset table, run by the build.
//   veyra-assets --root DIR --namespace NS --function NAME --output FILE.cpp FILE...
// Each FILE lies under DIR; its key is its path below DIR, from "/".

#include "asset_compiler.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>

namespace {

int fail(std::string_view message) {
  std::fprintf(stderr, "veyra-assets: %.*s\n", static_cast<int>(message.size()), message.data());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  std::string root, name_space, function_name, output_path;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    bool ok = true;
    if (option == "--root") {
      ok = value(root);
    } else if (option == "--namespace") {
      ok = value(name_space);
    } else if (option == "--function") {
      ok = value(function_name);
    } else if (option == "--output") {
      ok = value(output_path);
    } else if (option.starts_with("--")) {
      return fail("unknown option " + std::string(option));
    } else {
      files.emplace_back(option);
    }
    if (!ok) return fail("missing value after " + std::string(option));
  }
  if (root.empty() || name_space.empty() || function_name.empty() || output_path.empty()) {
    return fail("usage: veyra-assets --root DIR --namespace NS --function NAME --output FILE.cpp FILE...");
  }
  const fs::path base = fs::weakly_canonical(root);
  std::vector<veyra::assets_tool::SourceAsset> assets;
  for (const auto& file : files) {
    const fs::path path = fs::weakly_canonical(file);
    const fs::path relative = path.lexically_relative(base);
    if (relative.empty() || *relative.begin() == "..") return fail(file + " is not under " + root);
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("cannot read " + file);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    assets.push_back({"/" + relative.generic_string(), std::move(bytes)});
  }
  auto source = veyra::assets_tool::write_asset_table(std::move(assets), name_space, function_name);
  if (!source) return fail(source.error());
  // Write only when the text changed, so that the build does not recompile for nothing.
  {
    std::ifstream old(output_path, std::ios::binary);
    if (old) {
      std::stringstream current;
      current << old.rdbuf();
      if (current.str() == *source) return 0;
    }
  }
  std::ofstream out(output_path, std::ios::binary | std::ios::trunc);
  out << *source;
  out.close();
  if (!out) return fail("cannot write " + output_path);
  return 0;
}
