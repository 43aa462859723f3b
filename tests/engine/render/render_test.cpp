/*
 * Tests what the renderer draws from: camera projection, the choice of main camera, screen size
 * and capture, materials, and the list of enabled renderers. The fixtures own an Engine, so
 * objects made in a test have a world to live in. Material tests build their objects from scene
 * JSON and then compare pointers to tell a shared material from a private copy. Screen size and
 * log output are changed through static calls, so the tests that change them also put them back.
 */
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/run/engine.h"

#include "tests/support/scene_json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace zs::test {
namespace {

// Comparing each axis on its own lets a failure name the component that is off.
void ExpectNear(Vector3 actual, Vector3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class Cameras : public ::testing::Test {
 protected:
  Camera& MakeCamera(const char* name, bool tagged) {
    auto* go = new GameObject(name);
    if (tagged) go->tag = "MainCamera";
    return go->AddComponent<Camera>();
  }
  Engine engine;
};

TEST_F(Cameras, APointStraightAheadIsAtTheViewportCentre) {
  Camera& cam = MakeCamera("cam", true);
  // A yaw of 90° turns the forward axis from +Z to +X, so a point 10 further along X lies straight
  // ahead at depth 10.
  cam.transform().SetPositionAndRotation({1, 2, 3}, Quat::Euler(0, 90, 0));  // looking along +X
  ExpectNear(cam.WorldToViewportPoint({11, 2, 3}), {0.5f, 0.5f, 10});
  // The screen is 1280 × 720 here, so viewport (0.5, 0.5) becomes (640, 360); the depth passes
  // through unchanged.
  ExpectNear(cam.WorldToScreenPoint({11, 2, 3}), {640, 360, 10});

  // The top edge of a 60° view at 10 m is tan(30°) × 10 above the axis.
  float top = std::tan(glm::radians(30.0f)) * 10;
  // The field of view is vertical: about 5.77 above the axis lands exactly on viewport y = 1.
  ExpectNear(cam.WorldToViewportPoint({11, 2 + top, 3}), {0.5f, 1, 10});
  Vector3 corner = cam.ViewportToWorldPoint({1, 0, 10});
  ExpectNear(cam.WorldToViewportPoint(corner), {1, 0, 10});

  Ray ray = cam.ScreenPointToRay({640, 360, 0});
  ExpectNear(ray.direction, {1, 0, 0});
  // The ray starts on the near plane, not at the camera's position.
  ExpectNear(ray.origin, {1 + cam.nearClipPlane, 2, 3});
}

TEST_F(Cameras, TheMainCameraIsTheFirstEnabledTaggedOne) {
  EXPECT_EQ(Camera::main(), nullptr);
  MakeCamera("untagged", false);
  Camera& first = MakeCamera("first", true);
  Camera& second = MakeCamera("second", true);
  EXPECT_EQ(Camera::main(), &first);
  // Disabling the component and deactivating its object, as done to the second camera below, both
  // take a camera out of the search.
  first.set_enabled(false);
  EXPECT_EQ(Camera::main(), &second);
  second.gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST(Screen, ParsesSizesAndCapturesBlankPicturesOfItsSize) {
  struct Case {
    const char* text;
    bool ok;
  };
  for (Case c : {Case{"1920x1080", true}, Case{"640x480", true}, Case{"0x480", false}, Case{"1920", false},
                 Case{"x480", false}, Case{"12x34x5", false}, Case{"-1x5", false}}) {
    // The 7 is a marker: text that is refused must leave the output as it was.
    int w = 7, h = 7;
    EXPECT_EQ(Screen::ParseSize(c.text, w, h), c.ok) << c.text;
    if (!c.ok) {
      EXPECT_EQ(w, 7) << c.text;
    }
  }
  EXPECT_EQ(Screen::width(), 1280);
  EXPECT_EQ(Screen::height(), 720);
  Screen::SetResolution(320, 200);
  Texture2D shot = ScreenCapture::CaptureScreenshotAsTexture();
  // The size is restored before the checks, because a failing ASSERT returns at once and would
  // leave 320 × 200 for later tests.
  Screen::SetResolution(1280, 720);
  EXPECT_EQ(shot.width, 320);
  EXPECT_EQ(shot.height, 200);
  ASSERT_EQ(shot.pixels.size(), 320u * 200 * 4);
  // The far corner pixel is read to show that the fill reaches the end of the buffer: black, with
  // full alpha.
  const std::uint8_t* last = shot.at(319, 199);
  EXPECT_EQ(last[0] + last[1] + last[2], 0);
  EXPECT_EQ(last[3], 255);
}

class Materials : public ::testing::Test {
 protected:
  Engine engine;
};

TEST_F(Materials, ARenderersOwnCopyLeavesTheSharedMaterialAlone) {
  Json doc = Json::parse(R"({"objects": [
    {"name": "a", "components": [{"type": "MeshFilter", "fields": {"mesh": "cube"}},
                                 {"type": "MeshRenderer", "fields": {"sharedMaterial": {"color": [0, 1, 0, 1]}}}]},
    {"name": "b", "components": [{"type": "MeshRenderer"}]}
  ]})");
  std::string error;
  std::vector<GameObject*> roots = BuildScene(doc, &error);
  ASSERT_EQ(error, "");
  auto* a = roots[0]->GetComponent<MeshRenderer>();
  auto* b = roots[1]->GetComponent<MeshRenderer>();
  EXPECT_EQ(roots[0]->GetComponent<MeshFilter>()->mesh->primitive(), PrimitiveType::Cube);
  b->sharedMaterial = a->sharedMaterial;
  std::shared_ptr<Material> shared = a->sharedMaterial;

  // The first call to material() replaces a's shared pointer with a copy, so the colour change
  // reaches neither b nor the original.
  a->material().color = {1, 0, 0, 0.5f};
  EXPECT_EQ(shared->color, (Color{0, 1, 0, 1}));
  EXPECT_EQ(b->sharedMaterial, shared);
  EXPECT_NE(a->sharedMaterial, shared);  // now names its own copy
  // A second call returns the same copy; a new one each time would lose the colour just set.
  EXPECT_EQ(&a->material(), a->sharedMaterial.get());

  // A copy of the object draws with the same copy until it asks for its own.
  auto* clone = Instantiate(*roots[0]).GetComponent<MeshRenderer>();
  EXPECT_EQ(clone->sharedMaterial, a->sharedMaterial);
  // The clone has not asked for its own material yet, so this call copies once more and a keeps
  // its red.
  clone->material().color = Color::white();
  EXPECT_EQ(a->material().color, (Color{1, 0, 0, 0.5f}));

  b->material().SetColor("_EmissionColor", {1, 1, 0, 1});
  EXPECT_EQ(b->material().GetColor("_EmissionColor"), (Color{1, 1, 0, 1}));
  EXPECT_EQ(shared->emissionColor, (Color{0, 0, 0, 1}));
}

TEST_F(Materials, UnknownMeshesAndMaterialFilesAreLoggedAndLeftNull) {
  Json doc = Json::parse(R"({"objects": [
    {"name": "a", "components": [{"type": "MeshFilter", "fields": {"mesh": "cuube"}},
                                 {"type": "MeshRenderer", "fields": {"sharedMaterial": "materials/missing.json"}},
                                 {"type": "Light", "fields": {"type": "Directional", "intensity": 0.5}}]}
  ]})");
  LogCapture log;
  // The errors are expected, so they are kept off the console while the capture still counts them.
  Log::SetStderr(false);
  std::vector<GameObject*> roots = BuildScene(doc);
  Log::SetStderr(true);
  ASSERT_EQ(roots.size(), 1u);
  EXPECT_EQ(roots[0]->GetComponent<MeshFilter>()->mesh, nullptr);
  EXPECT_EQ(roots[0]->GetComponent<MeshRenderer>()->sharedMaterial, nullptr);
  // One error is for the mesh name and one for the material file; the Light's fields add none.
  EXPECT_EQ(log.CountErrors(), 2u);
  // The JSON field is called "type" but fills the member lightType, and the value must also
  // survive copying.
  EXPECT_EQ(roots[0]->GetComponent<Light>()->lightType, LightType::Directional);
  EXPECT_EQ(Instantiate(*roots[0]).GetComponent<Light>()->lightType, LightType::Directional);
}

}  // namespace
}  // namespace zs::test

namespace zs::test {
namespace {

// The drawing list holds exactly the enabled renderers of active objects,
// whatever order they leave it in.
TEST(Renderers, TheEnabledListFollowsEnablingDisablingAndRemoval) {
  Engine engine;
  auto listed = [](const Renderer& r) {
    const auto& list = Renderer::enabledRenderers();
    // Counting, not just finding, exposes a renderer that is listed twice.
    return std::count(list.begin(), list.end(), &r);
  };
  std::vector<Renderer*> r;
  for (int i = 0; i < 4; ++i) r.push_back(&World::Current().Create("prop").AddComponent<MeshRenderer>());
  EXPECT_EQ(Renderer::enabledRenderers().size(), 4u);
  r[1]->set_enabled(false);
  // One renderer leaves through its own flag and the other through its object, so both routes are
  // covered.
  r[0]->gameObject().SetActive(false);
  EXPECT_EQ(Renderer::enabledRenderers().size(), 2u);
  EXPECT_EQ(listed(*r[0]) + listed(*r[1]), 0);
  EXPECT_EQ(listed(*r[2]) + listed(*r[3]), 2);
  r[1]->set_enabled(true);
  // Enabling an enabled renderer must change nothing.
  r[1]->set_enabled(true);
  EXPECT_EQ(listed(*r[1]), 1) << "listed once";
  engine.world().UnloadScene();
  EXPECT_TRUE(Renderer::enabledRenderers().empty());
}

}  // namespace
}  // namespace zs::test
