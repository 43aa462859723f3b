/*
 * Picks targets for NPCs from one list in registration order, and passes the player's move orders
 * on to followers. FindClosestTarget seeds nearestNpcDist with the search range, NearestCandidate
 * refreshes the grid and feeds list indices to Better, and Better lowers nearestNpcDist, which
 * also tells the ring search when to stop. The player is weighed against that result last. These
 * distances are shared members, so one search must finish before another begins. The grid stores
 * list indices, so a change to the list marks it dirty.
 */
#include "game/npc/npc_registry.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "game/npc/ai.h"
#include "game/player/camera_control.h"
#include "game/player/fps_rigid_body_walker.h"

namespace game {

ZS_REGISTER_COMPONENT(NPCRegistry)

void NPCRegistry::Start() {
  CameraControl* rig = MainCameraControl();
  // Without a rig the player refs stay null, and searches then choose among NPCs only.
  if (!rig || !rig->playerObj) return;
  playerObj = rig->playerObj;
  FPSWalker = playerObj->GetComponent<FPSRigidBodyWalker>();
  playerTransform = &playerObj->transform();
}

// Appending keeps index order equal to registration order, which the tie rule in Better relies on.
// The dirty flag matters within a frame too: factionOf_ has no entry for the new index until the
// rebuild.
void NPCRegistry::Register(AI& npc) {
  Npcs.emplace_back(&npc);
  gridDirty_ = true;
}

void NPCRegistry::UnregisterNPC(AI* NpcAI) {
  for (std::size_t i = 0; i < Npcs.size(); ++i) {
    if (Npcs[i].get() == NpcAI) {
      // Erasing, rather than swapping in the last entry, keeps registration order. Later NPCs move
      // down one index, so the grid's stored indices are stale from here on.
      Npcs.erase(Npcs.begin() + static_cast<std::ptrdiff_t>(i));
      gridDirty_ = true;
      return;
    }
  }
}

// Factions outside 1 to 3 are one-sided: faction 3 targets 0 or 7, say, but those target nobody.
// AnyEnemyOf applies the same rules to counts, so the two must change together.
bool NPCRegistry::IsEnemyFaction(int mine, int other) {
  switch (mine) {
    case 1:
      return other == 2 || other == 3;
    case 2:
      return other == 1 || other == 3;
    case 3:
      return other != 3;
    default:
      return false;
  }
}

void NPCRegistry::FindClosestTarget(zs::GameObject* /*NPC*/, AI* N, zs::Vector3 myPos, float distance, int myFaction) {
  if (!N) return;
  nearestNpcDist = distance;
  zs::Transform* player = playerTransform.get();
  playerDist = player ? zs::Vec::Distance(myPos, player->position()) : zs::Mathf::kInfinity;
  FPSRigidBodyWalker* walker = FPSWalker.get();
  // Stance shortens only the range at which the player is noticed, and only while he is unheard.
  // With distance 40 and sneakRangeMod 0.5, crouching gives 20 and prone 15.
  if (N->heardPlayer || !walker)
    playerDistMod = distance;
  else if (walker->crouched)
    playerDistMod = distance * N->sneakRangeMod;
  else if (walker->prone)
    playerDistMod = distance * N->sneakRangeMod * 0.75f;
  else
    playerDistMod = distance;

  const int best = NearestCandidate(*N, myPos, distance, myFaction);
  // By now nearestNpcDist is the distance of the best NPC, or still the full range if none was
  // found. The player must be strictly nearer, so a tie goes to the NPC. huntPlayer overrides
  // range, stance and faction.
  const bool playerChosen =
      player && ((myFaction != 1 && playerDist < playerDistMod && playerDist < nearestNpcDist) || N->huntPlayer);
  if (playerChosen) {
    N->target = player;
    N->targetEyeHeight = walker && walker->capsule ? walker->capsule->height() * 0.25f : 0.0f;
    N->TargetAIComponent = nullptr;
    return;
  }
  // With nobody found, the NPC's earlier target fields are left as they were.
  if (best < 0) return;
  AI& C = *Npcs[static_cast<std::size_t>(best)];
  N->TargetAIComponent = &C;
  N->targetEyeHeight = C.eyeHeight;
  N->target = &C.transform();
  N->lastVisibleTargetPosition = C.Position() + C.transform().up() * C.eyeHeight;
}

bool NPCRegistry::Better(int index, const AI& searcher, zs::Vector3 myPos, int myFaction, int& best) {
  AI* c = Npcs[static_cast<std::size_t>(index)].get();
  // The faction is read live here, since the grid's copy dates from the rebuild. The null check
  // matters to faction 3, which counts the 0 stored for a gone NPC as an enemy.
  if (!c || c == &searcher || !IsEnemyFaction(myFaction, c->factionNum)) return false;
  NpcDist = zs::Vec::Distance(myPos, c->Position());
  // Strict, as a scan in list order: of equal distances the earlier registered
  // (lower index) wins.
  const bool nearer = NpcDist < nearestNpcDist;
  // Rings and buckets do not visit NPCs in list order, so a tie has to be settled by index.
  const bool earlierTie = best >= 0 && NpcDist == nearestNpcDist && index < best;
  if (!nearer && !earlierTie) return false;
  nearestNpcDist = NpcDist;
  best = index;
  return true;
}

bool NPCRegistry::AnyEnemyOf(int mine) const {
  const int others = factionCount_[0], f1 = factionCount_[1], f2 = factionCount_[2], f3 = factionCount_[3];
  switch (mine) {
    case 1:
      return f2 + f3 > 0;
    case 2:
      return f1 + f3 > 0;
    case 3:
      return others + f1 + f2 > 0;
    default:
      return false;
  }
}

int NPCRegistry::NearestCandidate(const AI& searcher, zs::Vector3 myPos, float distance, int myFaction) {
  int best = -1;
  const int n = static_cast<int>(Npcs.size());
  if (n == 0) return best;
  // Must come before AnyEnemyOf and the faction lookups, which read what the rebuild fills in.
  RebuildGrid();
  if (!AnyEnemyOf(myFaction)) return best;
  // Friends are passed over on the faction the grid keeps, without reading them.
  auto consider = [&](int i) {
    if (IsEnemyFaction(myFaction, factionOf_[static_cast<std::size_t>(i)])) Better(i, searcher, myPos, myFaction, best);
  };
  // A range of 20 m gives a reach of 3 cells, a square of 7 by 7. Up to 48 NPCs are then scanned
  // plainly, and 49 or more go through the grid.
  const float reach = std::ceil(distance / kCellSize);
  // A search wider than the list is cheaper as the plain scan, which visits the
  // list in order.
  if (!std::isfinite(distance) || (2 * reach + 1) * (2 * reach + 1) > static_cast<float>(n)) {
    for (int i = 0; i < n; ++i) consider(i);
    return best;
  }
  const int cx = static_cast<int>(std::floor(myPos.x / kCellSize));
  const int cz = static_cast<int>(std::floor(myPos.z / kCellSize));
  auto visit = [&](int x, int z) {
    // Distant cells can share a bucket, so an NPC may turn up in the wrong ring or twice. Better
    // measures its real distance and refuses an index equal to the best, so neither changes the
    // result.
    const std::uint32_t b = Bucket(x, z);
    for (std::uint32_t k = bucketStart_[b]; k < bucketStart_[b + 1]; ++k) consider(entries_[k]);
  };
  // Rings of cells outward from the searcher's own: every NPC of ring `ring` stands more than
  // ring - 1 cells away, so once that exceeds the best distance no later ring can win or tie.
  // One ring more than that is searched: the grid is placed from where the NPCs stood at its
  // rebuild, and they move a little during the frame.
  const int r = static_cast<int>(reach);
  for (int ring = 0; ring <= r; ++ring) {
    // With the best at 5 m, ring 2 is still searched (0 > 5 fails) and ring 3 ends the loop (8 >
    // 5).
    if (best >= 0 && static_cast<float>(ring - 2) * kCellSize > nearestNpcDist) break;
    if (ring == 0) {
      visit(cx, cz);
      continue;
    }
    for (int x = cx - ring; x <= cx + ring; ++x) {
      visit(x, cz - ring);
      visit(x, cz + ring);
    }
    // The corners were covered by the two rows above, so the columns leave them out.
    for (int z = cz - ring + 1; z <= cz + ring - 1; ++z) {
      visit(cx - ring, z);
      visit(cx + ring, z);
    }
  }
  return best;
}

std::uint32_t NPCRegistry::Bucket(int cx, int cz) const {
  // Unsigned arithmetic lets negative cells and large products wrap without overflow. The mask
  // needs a power-of-two bucket count: 64 buckets make 65 starts, and 65 - 2 gives the mask 63.
  const auto h = static_cast<std::uint32_t>(cx) * 73856093u ^ static_cast<std::uint32_t>(cz) * 19349663u;
  return h & static_cast<std::uint32_t>(bucketStart_.size() - 2);
}

void NPCRegistry::RebuildGrid() {
  const std::int64_t frame = zs::Time::frameCount();
  if (!gridDirty_ && gridFrame_ == frame) return;
  gridDirty_ = false;
  gridFrame_ = frame;
  const std::size_t n = Npcs.size();
  // Doubling from 64 keeps the count a power of two and at least twice the list: 100 NPCs get 256
  // buckets.
  std::size_t buckets = 64;
  while (buckets < 2 * n) buckets *= 2;
  // Sized before the loop below, because Bucket takes its mask from this vector's size.
  bucketStart_.assign(buckets + 1, 0);
  bucketOf_.resize(n);
  entries_.resize(n);
  factionOf_.resize(n);
  std::fill(std::begin(factionCount_), std::end(factionCount_), 0);
  for (std::size_t i = 0; i < n; ++i) {
    AI* c = Npcs[i].get();
    if (!c) {
      bucketOf_[i] = static_cast<std::uint32_t>(buckets);  // left out
      factionOf_[i] = 0;  // gone: Better passes it over
      continue;
    }
    factionOf_[i] = c->factionNum;
    ++factionCount_[c->factionNum >= 1 && c->factionNum <= 3 ? c->factionNum : 0];
    const zs::Vector3 p = c->Position();
    bucketOf_[i] = Bucket(static_cast<int>(std::floor(p.x / kCellSize)), static_cast<int>(std::floor(p.z / kCellSize)));
    // Counted one slot up, so that the running sum turns counts into starts. Two NPCs in bucket 5
    // and one in bucket 9 make bucket 5 span 0 to 2 and bucket 9 span 2 to 3.
    ++bucketStart_[bucketOf_[i] + 1];
  }
  for (std::size_t b = 1; b <= buckets; ++b) bucketStart_[b] += bucketStart_[b - 1];
  // Each bucket filled in list order (a counting sort), so that it keeps
  // registration order.
  cursor_.assign(bucketStart_.begin(), bucketStart_.end() - 1);
  for (std::size_t i = 0; i < n; ++i)
    if (bucketOf_[i] < buckets) entries_[cursor_[bucketOf_[i]]++] = static_cast<int>(i);
}

void NPCRegistry::MoveFolowingNpcs(zs::Vector3 position) {
  bool answered = false;
  for (const auto& ref : Npcs) {
    AI* e = ref.get();
    if (!e || e->leadPlayer || e->factionNum != 1) continue;
    // orderedMove qualifies as well, so an NPC whose followPlayer was cleared below can be sent
    // elsewhere while that flag is set.
    if (!e->followPlayer && !e->orderedMove) continue;
    e->GoToPosition(position, true);
    e->followPlayer = false;
    // Every eligible NPC moves, but after one has taken the reply the rest stay silent. NPCs
    // without a clip or an audio source leave the reply to a later one.
    if (answered || (!e->moveToFx1 && !e->moveToFx2) || !e->vocalFx) continue;
    const ClipRef& clip = zs::Random::value() > 0.5f ? e->moveToFx1 : e->moveToFx2;
    if (clip) {
      e->vocalFx->pitch = zs::Random::Range(0.94f, 1.0f);
      e->vocalFx->spatialBlend = 0;
      e->vocalFx->PlayOneShot(clip);
    }
    answered = true;
  }
}

}  // namespace game
