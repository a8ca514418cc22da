#include "app/WindowedRun.h"

// Window support arrives with the renderer; until then every run is headless.
int runWindowed(Runtime&, const Options&) { return -1; }
