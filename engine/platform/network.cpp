/*
 * Keeps one process-wide reachability flag that callers set and read back.
 */
#include "engine/platform/network.h"

namespace zs::Network {
namespace {
bool reachable = true;
}  // namespace

bool IsReachable() { return reachable; }
void SetReachable(bool value) { reachable = value; }

}  // namespace zs::Network
