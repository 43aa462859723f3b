/*
 * Checks that two spinner components turn by a fixed step per frame, using a bare engine and two
 * frame lengths; a turn scaled by time would give different angles.
 */
#include "game/flow/spinners.h"

#include "engine/run/engine.h"
#include "engine/scene/game_object.h"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(Spinners, TurnADegreeAFrameAboutTheirOwnZAxisWhateverTheFrameTime) {
  for (float frame : {1.0f / 60, 1.0f / 30}) {
    zs::Engine engine;
    auto* left = &zs::World::Current().Create("left");
    auto* right = &zs::World::Current().Create("right");
    right->transform().set_eulerAngles({90, 0, 0});  // its own z axis, not the world's
    left->AddComponent<rotate1>();
    right->AddComponent<rotate2>();
    for (int i = 0; i < 60; ++i) engine.Frame(frame);
    // Sixty steps of -1 degree make -60, which reads back as 300.
    EXPECT_NEAR(left->transform().localEulerAngles().z, 300, 1e-3) << frame;
    // The tilt stands left of the spin, so the spin is about the object's own axis.
    zs::Vector3 expected = zs::Quaternion(glm::radians(zs::Vector3{90, 0, 0})) *
                           zs::Quaternion(glm::radians(zs::Vector3{0, 0, 60})) * zs::Vector3{1, 0, 0};
    zs::Vector3 turned = right->transform().rotation() * zs::Vector3{1, 0, 0};
    EXPECT_NEAR(glm::distance(turned, expected), 0, 1e-4) << frame;
  }
}

}  // namespace
}  // namespace game
