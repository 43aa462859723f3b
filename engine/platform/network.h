#pragma once
// Network reachability as game code asks for it. Nothing probes the network
// on this platform: it reads true unless tests or the console set it.

namespace zs::Network {

bool IsReachable();
void SetReachable(bool reachable);

}  // namespace zs::Network
