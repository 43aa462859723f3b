/*
 * Checks the settings of a navigation build and words the first fault found as a sentence. One
 * table holds the lower limit of each field, and the rules on head room and slope come after it,
 * so they can count on finite values.
 */
#include "engine/nav/nav_build_settings.h"

#include <fmt/format.h>

#include <cmath>

namespace zs {
namespace {

struct Limit {
  const char* name;
  float value;
  bool zeroAllowed;
};

}  // namespace

std::string NavMeshBuildSettings::Validate() const {
  const Limit limits[] = {
      {"cell size", cellSize, false},
      {"cell height", cellHeight, false},
      {"agent radius", agentRadius, true},
      {"agent height", agentHeight, false},
      {"agent max climb", agentMaxClimb, true},
      {"agent max slope", agentMaxSlope, true},
      {"min region area", minRegionArea, true},
      {"merge region area", mergeRegionArea, true},
      {"max edge length", maxEdgeLength, true},
      {"max edge error", maxEdgeError, true},
      {"detail sample distance", detailSampleDistance, true},
      {"detail max error", detailMaxError, true},
  };
  for (const Limit& l : limits) {
    // Tested ahead of the sign, since a NaN compares false and would pass the next check.
    if (!std::isfinite(l.value)) return fmt::format("navigation {} is not a finite number", l.name);
    // A cell size of 0 is refused, while an agent radius of 0 passes.
    if (l.value < 0.0f || (!l.zeroAllowed && l.value == 0.0f))
      return fmt::format("navigation {} is {}, but must be {}", l.name, l.value, l.zeroAllowed ? ">= 0" : "> 0");
  }
  // Recast needs at least three voxels of head room to tell floors from ceilings.
  if (agentHeight < 3.0f * cellHeight)
    return fmt::format("navigation agent height {} m is less than three cell heights ({} m)", agentHeight, cellHeight);
  if (agentMaxSlope >= 90.0f) return fmt::format("navigation agent max slope is {} degrees, but must be below 90", agentMaxSlope);
  return {};
}

}  // namespace zs
