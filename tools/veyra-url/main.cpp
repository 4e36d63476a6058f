// veyra-url: runs the url module on JSON lines for conformance checks.
//   veyra-url parse|pattern|glob < requests.jsonl > answers.jsonl

#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

#include "requests.hpp"

// Prints one answer for each input line, in input order. A malformed request is answered on its
// own line and does not change the exit code.
int main(int argc, char** argv) {
  using veyra::url_tool::Mode;
  // Any other argument count gives an empty command, which matches no mode and leads to the usage
  // text.
  const std::string_view command = argc == 2 ? argv[1] : "";
  Mode mode;
  if (command == "parse") {
    mode = Mode::parse;
  } else if (command == "pattern") {
    mode = Mode::pattern;
  } else if (command == "glob") {
    mode = Mode::glob;
  } else {
    std::fputs("usage: veyra-url parse|pattern|glob < json-lines\n", stderr);
    return 2;
  }
  std::ios::sync_with_stdio(false);
  std::string line;
  while (std::getline(std::cin, line)) {
    // Lines ending in CRLF still carry the "\r" after getline.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::cout << veyra::url_tool::answer(mode, line) << '\n';
  }
  std::cout.flush();
  return 0;
}
