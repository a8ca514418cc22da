/*
 * Lets the first two stop signals ask for an orderly end through Application, counted together
 * whichever signal they are, and turns the one received into the exit code.
 */
#include "app/StopSignals.h"

#include <csignal>
#include <cstdio>

#include "core/Application.h"
#include "core/time/Time.h"

namespace {

const int stopSignals[] = {SIGINT, SIGTERM};
volatile std::sig_atomic_t requests = 0;

void onStop(int sig) {
  requests = requests + 1;
  Application::stopBy(sig);
  if (requests < 3) return;
  // The signal is blocked while its handler runs, so the raised one takes its default action,
  // ending the process, as the handler returns.
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

}  // namespace

void StopSignals::install() {
  struct sigaction stop {};
  stop.sa_handler = onStop;
  sigemptyset(&stop.sa_mask);
  stop.sa_flags = SA_RESTART;  // a write under way goes on; the loop looks at the flag after the frame
  for (int sig : stopSignals) sigaction(sig, &stop, nullptr);
}

int StopSignals::received() { return Application::stopSignal(); }

int StopSignals::exitCode(int code) {
  const int sig = received();
  if (!sig) return code;
  std::fprintf(stderr, "boulevard: stopped by %s at %.2f s game time\n", name(sig).c_str(), static_cast<double>(Time::time()));
  // Code 1 is kept; 0 after SIGTERM becomes 128 + 15 = 143.
  return code == 1 ? 1 : 128 + sig;
}

std::string StopSignals::name(int signal) {
  switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    default: return "signal " + std::to_string(signal);
  }
}
