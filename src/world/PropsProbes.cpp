/*
 * Registers two prop counters as functions, so a report reads the count at the moment it asks.
 */
#include "world/PropsProbes.h"

#include "core/ReportProbes.h"
#include "world/Pole.h"
#include "world/resetPosition.h"

void PropsProbes::registerOnce() {
  // Every pole calls this on creation; the first probe's presence stands for both.
  if (ReportProbes::has("world.polesDown")) return;
  ReportProbes::add("world.polesDown", [] { return nlohmann::json(Pole::downNow()); });
  ReportProbes::add("world.propsMoved", [] { return nlohmann::json(resetPosition::movedNow()); });
}
