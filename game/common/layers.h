#pragma once
// The physics layers and tags with a fixed meaning across the fight: the
// zombies and the player both read them, so they are named once here.

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace game {

namespace layers {
constexpr int kProps = 0;           // damageable props
constexpr int kBreakableProps = 1;  // also taken by the player's shots at breakable props
constexpr int kIgnoreRaycast = 2;   // a plain ray skips it
constexpr int kNoBulletMarks = 9;   // surfaces that take no bullet marks
constexpr int kPlayer = 11;
constexpr int kZombieParts = 13;    // zombie body parts
constexpr int kWater = 18;          // water surfaces
constexpr int kPlayer2 = 20;        // a second player layer: zombie strikes treat it like 11

constexpr std::uint32_t Bit(int layer) { return 1u << layer; }

// What the zombies see and strike: props, 10, the player's two layers, zombie parts.
constexpr std::uint32_t kZombieSightMask = Bit(0) | Bit(10) | Bit(kPlayer) | Bit(kZombieParts) | Bit(kPlayer2);
// Every layer, for the player's aim ray (a ray with no mask skips layer 2).
constexpr std::uint32_t kAll = 0xFFFFFFFFu;

// Layer pairs that stop colliding when the player starts.
constexpr std::array<std::pair<int, int>, 7> kIgnoredPairs{
    {{11, 12}, {12, 12}, {8, 2}, {8, 13}, {8, 12}, {8, 11}, {8, 10}}};

constexpr bool IsPlayerLayer(int layer) { return layer == kPlayer || layer == kPlayer2; }
}  // namespace layers

namespace tags {
constexpr std::string_view kPlayer = "Player";
constexpr std::string_view kPlayerLower = "player";   // also the player's colliders (mission triggers)
constexpr std::string_view kFlesh = "Flesh";          // zombie body colliders and dead zombies
constexpr std::string_view kShownZombie = "flesh2";   // a zombie that has shown itself
constexpr std::string_view kUsable = "Usable";
constexpr std::string_view kNoHitMark = "NoHitMark";
constexpr std::string_view kPickUp = "PickUp";

// Surface tags on level geometry: impact effects, marks and footsteps.
constexpr std::string_view kDirt = "Dirt";
constexpr std::string_view kMetal = "Metal";
constexpr std::string_view kWood = "Wood";
constexpr std::string_view kWater = "Water";
constexpr std::string_view kGlass = "Glass";
constexpr std::string_view kStone = "Stone";
}  // namespace tags

}  // namespace game
