#include "traffic/Waypoint.h"

// The waypoint is plain data until the driving logic reads it.
