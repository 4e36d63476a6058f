/*
 * Starts the probe as a separate process, since a failed start-up ends the program it happens in,
 * and checks the exit status, the empty standard output and the exact error text.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// A status of -1 means that there was no ordinary exit: the pipe did not open or the command was
// ended by a signal.
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the probe with `mode` and collects its exit status and both streams.
Outcome run_probe(const std::string& mode) {
  // The pipe carries standard output only, so errors go to a file, one for each mode.
  const std::string err_file = ::testing::TempDir() + "probe_stderr_" + mode;
  // Bounded: a start-up that does not fail runs its loop for good.
  const std::string command = "timeout 30 " + std::string(VEYRA_STARTUP_PROBE) + " " + mode + " 2>" + err_file;
  Outcome outcome;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return outcome;
  std::array<char, 256> buffer{};
  while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) outcome.out += buffer.data();
  // Waits for the command to end, so the error file is complete when it is read below. timeout
  // passes on the probe's status, or gives 124 when the 30 seconds run out.
  const int raw = pclose(pipe);
  outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::ifstream err(err_file);
  std::stringstream text;
  text << err.rdbuf();
  outcome.err = text.str();
  return outcome;
}

TEST(Startup, AContextThatPanicsEndsWithStatus101AndItsMessage) {
  const auto outcome = run_probe("panic");
  EXPECT_EQ(outcome.status, 101);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "the generated Veyra `Context` panicked during creation\n");
}

TEST(Startup, ABuildErrorEndsWithStatus101AndTheError) {
  const auto outcome = run_probe("bad-plugin-settings");
  EXPECT_EQ(outcome.status, 101);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err,
            "error while running veyra application: failed to initialize plugin `probe`: Error deserializing "
            "'plugins.probe' within your Veyra configuration: invalid type: object, expected unit\n");
}

}  // namespace
