#include "traffic/WAY_NPC.h"

// The waypoint is plain data until the walking logic reads it.
