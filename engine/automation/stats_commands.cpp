// A read-only console query of what a long run must keep flat: the process's
// resident memory, live objects, running routines and pending timed calls.

#include "engine/automation/console.h"
#include "engine/core/time.h"
#include "engine/scene/scene_manager.h"

#include <unistd.h>

#include <fstream>

namespace zs {
namespace {

// Resident memory in KiB from the kernel's page counts, or -1 where it cannot be read.
long long ResidentKiB() {
  std::ifstream statm("/proc/self/statm");
  long long pages = 0, resident = 0;
  if (!(statm >> pages >> resident)) return -1;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

ConsoleReply Stats(Console& c, std::string_view rest) {
  if (!rest.empty()) return ConsoleReply::Bad("stats (no arguments)");
  Engine& e = c.engine();
  return ConsoleReply::Value(Json{{"time", Time::timeAsDouble()},
                                  {"scene", SceneManager::ActiveSceneName()},
                                  {"residentKiB", ResidentKiB()},
                                  {"objects", Object::LiveCount()},
                                  {"sceneObjects", e.world().objectCount()},
                                  {"routines", e.scheduler().runningCount()},
                                  {"timedCalls", e.scheduler().timedCallCount()}});
}

}  // namespace

void AddStatsCommands(Console& console) { console.AddCommand("stats", Stats); }

}  // namespace zs
