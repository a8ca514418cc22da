#pragma once
#include <string>

// Ctrl-C (SIGINT) and a termination request (SIGTERM, what a CI time-out or `kill` sends)
// end a run the way a quit does, so its report and recording are written; the program
// then exits with 128 + the signal's number (130, 143), the code a shell shows for it. A
// request may reach the process and its group at once, so only a third one in a row ends
// the program on the spot, with nothing written.
class StopSignals {
 public:
  // Before anything else that might take the signals (the window library leaves them to
  // whoever had them first).
  static void install();
  // The signal that stopped the run, or 0.
  static int received();
  // The exit code of a run that ended with `code`: a stop says so, unless something could
  // not be written (1), which matters more.
  static int exitCode(int code);
  // "SIGTERM", "SIGINT".
  static std::string name(int signal);
};
