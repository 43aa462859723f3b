#pragma once
// Draws the scene with OpenGL 3.3 core or ES 3.0: every enabled camera in depth order
// (the first clears to its background colour, later ones draw over it),
// every enabled mesh renderer whose layer the camera's culling mask holds
// and whose bounds touch its view. Renderers that share a mesh and a texture
// are drawn together in one instanced call, whatever their colours, so that
// a level of many objects stays at a few draw calls per mesh kind; see-through
// materials (colour alpha below 1) are drawn after, far to near. The sun
// (the first directional light) casts a shadow; up to kMaxPointLights point
// and spot lights nearest the camera light the scene. Skinned meshes are drawn
// rigidly with their object. Particle systems are drawn last as soft round
// billboards facing the camera, fading out over their lifetime, up to
// kMaxParticles a camera. Needs a current OpenGL context for its whole life.

#include "engine/anim/particle_system.h"
#include "engine/render/internal/gl_util.h"
#include "engine/render/scene_look.h"
#include "engine/scene/world.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace zs {

class Camera;
class Mesh;
class Renderer;

class SceneRenderer final : public WorldObserver {
 public:
  static constexpr int kMaxPointLights = 8;
  static constexpr int kShadowMapSize = 2048;  // texels
  static constexpr float kShadowReach = 40;    // metres of the view the sun's shadow covers
  static constexpr int kMaxParticles = 16384;

  struct Stats {
    int drawCalls = 0;
    int instances = 0;  // renderers drawn
    int culled = 0;     // renderers outside every camera's view or mask
    int particles = 0;  // billboards drawn
  };

  SceneRenderer();
  ~SceneRenderer() override;
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;
  bool ok() const { return program_ != 0; }

  // Draws into the bound framebuffer of that many pixels.
  void Draw(int width, int height);
  const Stats& stats() const { return stats_; }
  const SceneLook& look() const { return look_; }
  void set_look(const SceneLook& look) { look_ = look; }

  void OnSceneBuilt(const std::vector<GameObject*>& roots, const Json& settings) override;

 private:
  struct GpuMesh {
    std::uint64_t meshId = 0;  // a new mesh at a freed one's address is uploaded anew
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    Vector3 center{0, 0, 0};
    float radius = 0;
  };
  struct Instance {
    Matrix4 model;
    Vector4 color;
    Vector4 emission;
  };
  struct Item {
    std::uint64_t key;  // opaque: mesh then texture; see-through: distance
    const GpuMesh* mesh;
    GLuint texture;
    Instance instance;
  };
  struct Pass {
    Matrix4 viewProj;
    Vector3 eye;
  };

  const GpuMesh* MeshFor(const Mesh& mesh);
  GLuint TextureFor(const std::string& path);
  void Collect(const Camera& camera, const Pass& pass, bool forShadow);
  void DrawShadow(const Camera& camera, Matrix4& lightViewProj);
  void DrawItems(std::size_t from, std::size_t to, bool depthOnly);
  void UploadInstances();
  void SetLights(const Camera& camera, const Matrix4& lightViewProj, bool shadowed);
  void SetFog(GLuint program);
  void DrawParticles(const Camera& camera, const Pass& pass);

  GLuint program_ = 0;
  GLuint depthProgram_ = 0;
  GLuint instanceBuffer_ = 0;
  std::size_t instanceCapacity_ = 0;
  GLuint shadowFbo_ = 0, shadowMap_ = 0;
  GLuint whiteTexture_ = 0;
  GLuint particleProgram_ = 0, particleVao_ = 0, particleCorners_ = 0, particleBuffer_ = 0, particleTexture_ = 0;
  std::unordered_map<const Mesh*, GpuMesh> meshes_;
  std::unordered_map<std::string, GLuint> textures_;
  std::vector<Item> items_;
  std::vector<Instance> instances_;
  std::vector<Camera*> cameras_;
  std::vector<Particle> particleScratch_;  // one system's particles at a time
  std::vector<Vector4> billboards_;        // position and size, then colour, per particle
  SceneLook look_;
  Stats stats_;
};

}  // namespace zs
