/*
 * Scales the turn by frame time, so frame rate leaves the speed alone.
 */
#include "world/giro.h"

#include "core/scene/SceneObject.h"
#include "core/time/Time.h"

void giro::onFrame() { object().rotate({0, giroo * Time::deltaTime(), 0}); }
