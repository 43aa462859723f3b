/*
 * Draws the scene through each enabled camera into the framebuffer that is bound when Draw is
 * called. For each camera, DrawShadow fills a depth map from the sun, Collect turns the enabled
 * renderers into sorted items, SetLights sends the uniforms, and DrawItems draws opaque items
 * before see-through ones; particles come last. The shadow and main passes share items_ and the
 * instance buffer, so a pass must draw what it collected before the next one collects. Meshes and
 * textures are uploaded on first use and kept.
 */
#include "engine/render/internal/scene_renderer.h"

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/small_sort.h"
#include "engine/render/camera.h"
#include "engine/render/graphics_options.h"
#include "engine/render/light.h"
#include "engine/asset/mesh.h"
#include "engine/render/png.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_manager.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace zs {
namespace {

// Below this alpha an item is blended, sorted by distance and left out of the shadow map; at or
// above it, it is drawn as opaque.
constexpr float kOpaqueAlpha = 0.999f;

// The locations must match the attributes set in MeshFor and DrawItems. A mat4 takes four
// locations, so iModel fills 3 to 6 and iColor starts at 7. Location 1, the normal, is not read:
// the fragment shader works out its own.
const char* kVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 iModel;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iEmission;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
out vec3 vEmission;
out float vReceives;
out vec4 vShadow;
void main() {
  vec4 world = iModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vUv = aUv;
  vColor = iColor;
  vEmission = iEmission.rgb;
  vReceives = iEmission.a;
  vShadow = uLightViewProj * world;
  gl_Position = uViewProj * world;
}
)";

// Flat shading from the screen-space slope of the surface: low-poly facets without per-face vertices.
const char* kFragment = R"(in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
in vec3 vEmission;
in float vReceives;
in vec4 vShadow;
uniform vec3 uEye;
uniform vec3 uAmbient;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform int uShadowed;
uniform sampler2DShadow uShadowMap;
uniform sampler2D uTexture;
uniform int uPointCount;
uniform vec4 uPointPosition[8];
uniform vec3 uPointColor[8];
uniform int uFog;
uniform vec3 uFogColor;
uniform float uFogDensity;
out vec4 fragColor;

float Sunlit(vec3 n) {
  if (uShadowed == 0 || vReceives < 0.5) return 1.0;
  vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
  if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
  float slope = 1.0 - abs(dot(n, uSunDirection));
  float bias = 0.0015 + 0.004 * slope;
  vec2 texel = vec2(1.0) / vec2(textureSize(uShadowMap, 0));
  float lit = 0.0;
  for (int x = -1; x <= 1; x += 2)
    for (int y = -1; y <= 1; y += 2)
      lit += texture(uShadowMap, vec3(p.xy + vec2(x, y) * texel * 0.75, p.z - bias));
  return lit * 0.25;
}

void main() {
  vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
  vec3 toEye = uEye - vWorld;
  if (dot(n, toEye) < 0.0) n = -n;
  vec4 base = vColor * texture(uTexture, vUv);
  vec3 light = uAmbient * (0.75 + 0.25 * n.y);
  light += uSunColor * max(dot(n, -uSunDirection), 0.0) * Sunlit(n);
  for (int i = 0; i < uPointCount; ++i) {
    vec3 d = uPointPosition[i].xyz - vWorld;
    float dist = length(d);
    float fall = clamp(1.0 - dist / uPointPosition[i].w, 0.0, 1.0);
    light += uPointColor[i] * max(dot(n, d / max(dist, 1e-4)), 0.0) * fall * fall;
  }
  vec3 c = base.rgb * light + vEmission;
  if (uFog != 0) {
    float f = uFogDensity * length(toEye);
    c = mix(uFogColor, c, exp(-f * f));
  }
  fragColor = vec4(c, base.a);
}
)";

// Uses the same locations 0 and 3 as the scene shader, so the shadow pass can draw from the same
// vertex arrays and instance buffer.
const char* kDepthVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 iModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * iModel * vec4(aPosition, 1.0); }
)";
// Empty because the shadow framebuffer has no colour attachment; depth is written without any help
// from the shader.
const char* kDepthFragment = R"(void main() {}
)";

// Billboards: a corner of a unit square placed around each particle, facing the camera.
const char* kParticleVertex = R"(layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPositionSize;
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uEye;
out vec2 vUv;
out vec4 vColor;
out float vDistance;
void main() {
  vec3 p = iPositionSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * iPositionSize.w;
  vUv = aCorner + 0.5;
  vColor = iColor;
  vDistance = length(p - uEye);
  gl_Position = uViewProj * vec4(p, 1.0);
}
)";
// Takes no light, only fog, by the same formula as the scene shader, so particles fade into the
// distance together with the surfaces around them.
const char* kParticleFragment = R"(in vec2 vUv;
in vec4 vColor;
in float vDistance;
uniform sampler2D uTexture;
uniform int uFog;
uniform vec3 uFogColor;
uniform float uFogDensity;
out vec4 fragColor;
void main() {
  vec4 c = vColor * texture(uTexture, vUv);
  if (uFog != 0) {
    float f = uFogDensity * vDistance;
    c.rgb = mix(uFogColor, c.rgb, exp(-f * f));
  }
  fragColor = c;
}
)";

// A soft disc: full in the middle, fading to nothing at the edge.
Texture2D SoftDisc(int size) {
  Texture2D t(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Measures from the pixel's centre and scales so that the edge of the square is at distance
      // 1. At d = 0.5 the alpha is 255 × 0.75, stored as 191; the corners lie beyond 1 and clamp
      // to 0.
      float d = glm::length(Vector2(x + 0.5f, y + 0.5f) / static_cast<float>(size) - 0.5f) * 2;
      std::uint8_t* p = t.at(x, y);
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<std::uint8_t>(255 * std::clamp(1 - d * d, 0.0f, 1.0f));
    }
  return t;
}

// Our space is left-handed (+Z forward); OpenGL's eye space looks down −Z.
const Matrix4 kFlipZ = glm::scale(Matrix4(1), Vector3(1, 1, -1));

// Builds the placement from position and rotation alone, so a scaled camera object does not
// stretch the view. The flip comes after the inverse, because it acts on eye space.
Matrix4 ViewOf(const Transform& t) {
  Matrix4 placement = glm::translate(Matrix4(1), t.position()) * glm::mat4_cast(t.rotation());
  return kFlipZ * glm::inverse(placement);
}

Vector4 ToVec(Color c) { return {c.r, c.g, c.b, c.a}; }
Vector3 Rgb(Color c, float scale = 1) { return Vector3(c.r, c.g, c.b) * scale; }

// The first three columns are the images of the object's axes, and the longest gives the factor
// for a bounding radius. A scale of (1, 2, 3) gives 3, so the sphere still encloses the mesh under
// uneven scale.
float MaxScale(const Matrix4& m) {
  return std::sqrt(std::max({glm::dot(Vector3(m[0]), Vector3(m[0])), glm::dot(Vector3(m[1]), Vector3(m[1])),
                             glm::dot(Vector3(m[2]), Vector3(m[2]))}));
}

// A sphere against the six planes of a view-projection matrix.
bool InView(const Matrix4& viewProj, Vector3 c, float r) {
  // Transposing makes m[i] a row. Clip space keeps -w <= x <= w, so row 3 plus row 0 is the left
  // plane and row 3 minus row 0 the right one; y and z follow in the same way.
  Matrix4 m = glm::transpose(viewProj);
  for (int i = 0; i < 6; ++i) {
    Vector4 plane = m[3] + (i % 2 ? -1.0f : 1.0f) * m[i / 2];
    float len = glm::length(Vector3(plane));
    // The planes are not normalised, so the radius is multiplied by the normal's length instead. A
    // sphere that touches a plane still counts as in view.
    if (glm::dot(Vector3(plane), c) + plane.w < -r * len) return false;
  }
  return true;
}

}  // namespace

SceneRenderer::SceneRenderer() {
  program_ = gl::BuildProgram("scene", kVertex, kFragment);
  depthProgram_ = gl::BuildProgram("shadow depth", kDepthVertex, kDepthFragment);
  // Without either program nothing more is created, and program_ is left at 0. A failed particle
  // program is not fatal: DrawParticles checks for it on its own.
  if (!program_ || !depthProgram_) {
    glDeleteProgram(program_);
    program_ = 0;
    return;
  }
  glGenBuffers(1, &instanceBuffer_);
  whiteTexture_ = gl::WhiteTexture();

  glGenTextures(1, &shadowMap_);
  glBindTexture(GL_TEXTURE_2D, shadowMap_);
  // Unsigned integers: the one type that ES 3.0 takes for 24-bit depth.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Comparison mode is what makes a sampler2DShadow lookup give a lit fraction instead of a raw
  // depth. With linear filtering the results of neighbouring texels can be blended, which softens
  // the shadow's edge.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
  const GLenum none = GL_NONE;
  // The framebuffer has depth only, so colour drawing and reading are both switched off for it.
  glDrawBuffers(1, &none);  // ES has no glDrawBuffer
  glReadBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  particleProgram_ = gl::BuildProgram("particles", kParticleVertex, kParticleFragment);
  glGenVertexArrays(1, &particleVao_);
  glGenBuffers(1, &particleCorners_);
  glGenBuffers(1, &particleBuffer_);
  glBindVertexArray(particleVao_);
  // Two triangles that make up a unit square centred on the particle; the six corners match the
  // vertex count in DrawParticles.
  const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
  glBindBuffer(GL_ARRAY_BUFFER, particleCorners_);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  gl::FloatAttribute(0, 2, 2 * sizeof(float), 0);
  glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
  // Reserved once at full size: two Vector4 for each particle, position with size and then colour.
  // DrawParticles only fills the front of it, so it must not gather more than kMaxParticles.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kMaxParticles * 2 * sizeof(Vector4)), nullptr, GL_STREAM_DRAW);
  gl::FloatAttribute(1, 4, 2 * sizeof(Vector4), 0);
  gl::FloatAttribute(2, 4, 2 * sizeof(Vector4), sizeof(Vector4));
  // A divisor of 1 moves these attributes on once per particle, while the corner at location 0
  // moves on with each vertex.
  glVertexAttribDivisor(1, 1);
  glVertexAttribDivisor(2, 1);
  glBindVertexArray(0);
  particleTexture_ = gl::UploadTexture(SoftDisc(64), false, true);
  particleScratch_.resize(kMaxParticles);
  billboards_.reserve(kMaxParticles * 2);

  items_.reserve(4096);
  instances_.reserve(4096);
  // Registers for OnSceneBuilt, which refreshes look_; the destructor takes the registration back.
  World::Current().AddObserver(this);
  gl::CheckErrors("scene renderer set-up");
}

SceneRenderer::~SceneRenderer() {
  // The world may already be gone at shutdown, so it is asked for only while one exists.
  if (World::HasCurrent()) World::Current().RemoveObserver(this);
  for (auto& [mesh, gpu] : meshes_) {
    glDeleteVertexArrays(1, &gpu.vao);
    glDeleteBuffers(1, &gpu.vbo);
    glDeleteBuffers(1, &gpu.ibo);
  }
  // Paths that failed to load share the white texture's name, so that name can come up repeatedly;
  // OpenGL ignores names that are already deleted.
  for (auto& [path, t] : textures_) glDeleteTextures(1, &t);
  glDeleteTextures(1, &whiteTexture_);
  glDeleteTextures(1, &particleTexture_);
  glDeleteBuffers(1, &particleCorners_);
  glDeleteBuffers(1, &particleBuffer_);
  glDeleteVertexArrays(1, &particleVao_);
  glDeleteProgram(particleProgram_);
  glDeleteTextures(1, &shadowMap_);
  glDeleteFramebuffers(1, &shadowFbo_);
  glDeleteBuffers(1, &instanceBuffer_);
  glDeleteProgram(program_);
  glDeleteProgram(depthProgram_);
}

void SceneRenderer::OnSceneBuilt(const std::vector<GameObject*>&, const Json& settings) {
  look_ = SceneLook::FromSceneSettings(settings, SceneManager::ActiveSceneName());
}

// Looks the mesh up by address and compares its id as well, so an entry whose id has changed is
// uploaded again into the same buffers. Items hold the returned pointer until they are drawn, so
// meshes_ must not move its entries when it grows.
const SceneRenderer::GpuMesh* SceneRenderer::MeshFor(const Mesh& mesh) {
  GpuMesh& gpu = meshes_[&mesh];
  if (gpu.vao && gpu.meshId == mesh.id()) return &gpu;
  const MeshData& data = mesh.data();
  if (!gpu.vao) {
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vbo);
    glGenBuffers(1, &gpu.ibo);
  }
  gpu.meshId = mesh.id();
  glBindVertexArray(gpu.vao);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
               data.vertices.data(), GL_STATIC_DRAW);
  // The index buffer's binding is stored in the vertex array, so it has to be bound while that
  // array is. DrawItems then needs to bind only the array.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  gl::FloatAttribute(0, 3, sizeof(MeshVertex), offsetof(MeshVertex, position));
  gl::FloatAttribute(1, 3, sizeof(MeshVertex), offsetof(MeshVertex, normal));
  gl::FloatAttribute(2, 2, sizeof(MeshVertex), offsetof(MeshVertex, uv));
  for (GLuint a = 3; a <= 8; ++a) glVertexAttribDivisor(a, 1);  // per instance; fed at each draw
  glBindVertexArray(0);
  gpu.indexCount = static_cast<GLsizei>(data.indices.size());
  gpu.center = data.boundsCenter;
  gpu.radius = data.boundsRadius;
  return &gpu;
}

// An empty path means no texture and gives white, which leaves the material's colour unchanged
// when the shader multiplies the two. Loading happens on first use, in the middle of a frame.
GLuint SceneRenderer::TextureFor(const std::string& path) {
  if (path.empty()) return whiteTexture_;
  auto it = textures_.find(path);
  if (it != textures_.end()) return it->second;
  Texture2D picture;
  std::string error;
  GLuint t = whiteTexture_;
  if (LoadImageFile(Assets::PathOf(path), picture, error))
    t = gl::UploadTexture(picture, true, true);
  else
    Log::Errorf("texture {}: {}", path, error);  // once: the white texture stands in from now on
  textures_.emplace(path, t);
  return t;
}

// Rebuilds items_ for one pass, sorts it and uploads the instances. The camera's culling mask
// applies to the shadow pass too, so an object on a layer hidden from this camera casts no shadow
// in its view.
void SceneRenderer::Collect(const Camera& camera, const Pass& pass, bool forShadow) {
  items_.clear();
  int culled = 0;
  for (const Renderer* r : Renderer::enabledRenderers()) {
    const Mesh* mesh = r->drawnMesh();
    if (!mesh || !camera.cullingMask.Contains(r->gameObject().layer())) {
      ++culled;
      continue;
    }
    const GpuMesh* gpu = MeshFor(*mesh);
    const Matrix4& model = r->transform().localToWorldMatrix();
    Vector3 center = Vector3(model * Vector4(gpu->center, 1));
    // The bounding sphere is moved into the world and grown by the largest scale before the test.
    // A mesh without indices is dropped here as well.
    if (gpu->indexCount == 0 || !InView(pass.viewProj, center, gpu->radius * MaxScale(model))) {
      ++culled;
      continue;
    }
    const Material* m = r->sharedMaterial.get();
    // Stands in for a missing material. Being static, it is built once and outlives the pass.
    static const Material kDefault;
    if (!m) m = &kDefault;
    if (forShadow && m->color.a < kOpaqueAlpha) continue;  // see-through things cast no shadow
    Item item{};
    item.mesh = gpu;
    item.texture = TextureFor(m->mainTexture);
    // The emission's alpha carries whether the renderer takes shadows.
    Vector4 emission(Rgb(m->emissionColor), r->receiveShadows ? 1.0f : 0.0f);
    item.instance = {model, ToVec(m->color), emission};
    if (m->color.a < kOpaqueAlpha) {
      // Far first: the key is the distance's bits, inverted, above the opaque range.
      float d = glm::length(center - pass.eye);
      std::uint32_t bits;
      std::memcpy(&bits, &d, sizeof bits);
      // The bits of non-negative floats sort like the floats themselves, so inverting them puts
      // larger distances first. Distance 1 is 0x3f800000 and gives 0xc07fffff; distance 2 is
      // 0x40000000 and gives 0xbfffffff, the smaller key, so it is drawn earlier.
      item.key = (std::uint64_t{1} << 63) | (0xffffffffu - bits);
    } else {
      // Groups equal meshes, then equal textures, so that DrawItems finds long runs. The mesh id
      // keeps 24 bits and ends at bit 55, which leaves bit 63 clear as the mark of an opaque item.
      item.key = (static_cast<std::uint64_t>(gpu->meshId & 0xffffff) << 32) | item.texture;
    }
    items_.push_back(item);
  }
  // The shadow pass looks at the same renderers again, so only the main pass adds to the count.
  if (!forShadow) stats_.culled += culled;
  std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) { return a.key < b.key; });
  UploadInstances();
}

void SceneRenderer::UploadInstances() {
  // Keeps the order of items_, so an item's index is also its place in the buffer; DrawItems
  // relies on that for its offsets.
  instances_.clear();
  for (const Item& item : items_) instances_.push_back(item.instance);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  std::size_t bytes = instances_.size() * sizeof(Instance);
  if (bytes > instanceCapacity_) {
    // At least doubles, so a slowly growing scene does not need a larger buffer each frame. With
    // room for 1000 bytes and 1100 needed, it becomes 2000.
    instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
  } else {
    // Orphans last frame's data so the driver need not wait for it.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
  }
  if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances_.data());
}

// Draws items_[from, to) in order, joining neighbours with the same mesh and texture into one
// instanced call. It compares the mesh pointers, not the keys, because a key holds only part of
// the mesh id. Program, blending and depth state are the caller's to set.
void SceneRenderer::DrawItems(std::size_t from, std::size_t to, bool depthOnly) {
  for (std::size_t i = from; i < to;) {
    std::size_t end = i + 1;
    bool seeThrough = items_[i].key >> 63;
    // See-through items are drawn one by one to keep their order.
    if (!seeThrough)
      while (end < to && items_[end].mesh == items_[i].mesh && items_[end].texture == items_[i].texture) ++end;
    const GpuMesh* mesh = items_[i].mesh;
    glBindVertexArray(mesh->vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // The run's first instance is reached by shifting the attribute pointers, as OpenGL ES 3.0 has
    // no base-instance draw. The pointers are stored in the vertex array, so they are set again
    // for each run. With i = 5 they start five instances in.
    std::size_t base = i * sizeof(Instance);
    for (GLuint c = 0; c < 4; ++c)
      gl::FloatAttribute(3 + c, 4, sizeof(Instance), base + offsetof(Instance, model) + c * sizeof(Vector4));
    gl::FloatAttribute(7, 4, sizeof(Instance), base + offsetof(Instance, color));
    gl::FloatAttribute(8, 4, sizeof(Instance), base + offsetof(Instance, emission));
    if (!depthOnly) glBindTexture(GL_TEXTURE_2D, items_[i].texture);
    glDrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(end - i));
    ++stats_.drawCalls;
    if (!depthOnly) stats_.instances += static_cast<int>(end - i);
    i = end;
  }
  glBindVertexArray(0);
}

// Renders the depth map for the first directional light. With shadows switched off or no such
// light it returns without touching lightViewProj, and Draw takes the unchanged identity matrix to
// mean no shadows.
void SceneRenderer::DrawShadow(const Camera& camera, Matrix4& lightViewProj) {
  if (!GraphicsOptions::Current().shadows) return;
  const Light* sun = nullptr;
  for (const Light* l : Light::enabledLights())
    if (l->lightType == LightType::Directional) {
      sun = l;
      break;
    }
  if (!sun) return;
  const Transform& ct = camera.transform();
  // Centres the map half the reach ahead of the camera, since what lies behind the view matters
  // less.
  Vector3 focus = ct.position() + ct.forward() * (kShadowReach * 0.5f);
  Vector3 dir = sun->transform().forward();
  // A light shining almost straight up or down would be parallel to the usual up vector and leave
  // the rotation undefined, so +Z takes its place.
  Vector3 up = std::abs(dir.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
  Matrix4 placement = glm::translate(Matrix4(1), focus - dir * (kShadowReach * 2)) *
                      glm::mat4_cast(Quat::LookRotation(dir, up));
  Matrix4 view = kFlipZ * glm::inverse(placement);
  float h = kShadowReach;
  // The light stands two reaches behind the focus and the box is four deep, so it covers about two
  // reaches on either side of the focus. That takes in casters between the sun and the visible
  // area.
  Matrix4 proj = glm::ortho(-h, h, -h, h, 0.1f, kShadowReach * 4);
  lightViewProj = proj * view;
  // Snapped to whole texels so that the shadow's edges stay still as the camera moves.
  Vector4 origin = lightViewProj * Vector4(0, 0, 0, 1);
  // The map spans -1 to 1, hence 2 over its size. If the world's origin falls at 10.3 texels, the
  // whole projection moves by -0.3 texels to put it at 10.
  float texel = 2.0f / kShadowMapSize;
  Vector2 snap(std::round(origin.x / texel) * texel - origin.x, std::round(origin.y / texel) * texel - origin.y);
  lightViewProj = glm::translate(Matrix4(1), Vector3(snap, 0)) * lightViewProj;

  Pass pass{lightViewProj, focus - dir * (kShadowReach * 2)};
  Collect(camera, pass, true);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, kShadowMapSize, kShadowMapSize);
  glClear(GL_DEPTH_BUFFER_BIT);
  glUseProgram(depthProgram_);
  glUniformMatrix4fv(glGetUniformLocation(depthProgram_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depth slightly away from the light, so that surfaces do not shade themselves
  // through rounding. The shader adds a small bias of its own.
  glPolygonOffset(1.5f, 2.0f);
  glDisable(GL_CULL_FACE);  // thin and open shapes cast too
  DrawItems(0, items_.size(), true);
  glDisable(GL_POLYGON_OFFSET_FILL);
}

// Sends the camera's lights, the fog and the sampler units to the scene program, which must
// already be in use. The sun is the first directional light, the same choice as in DrawShadow, so
// the shadows belong to the light that is drawn; further directional lights are skipped.
void SceneRenderer::SetLights(const Camera& camera, const Matrix4& lightViewProj, bool shadowed) {
  GLuint p = program_;
  Vector3 sunDir(0, -1, 0);
  // Black until a sun is found, so the default direction above adds no light.
  Vector3 sunColor(0);
  Vector4 pointPos[kMaxPointLights];
  Vector3 pointColor[kMaxPointLights];
  float pointDist[kMaxPointLights];
  int points = 0;
  bool haveSun = false;
  Vector3 eye = camera.transform().position();
  for (const Light* l : Light::enabledLights()) {
    if (l->lightType == LightType::Directional) {
      if (haveSun) continue;
      haveSun = true;
      sunDir = l->transform().forward();
      sunColor = Rgb(l->color, l->intensity);
      continue;
    }
    Vector3 at = l->transform().position();
    // Ranks lights by how far the eye is from the edge of their range, not from their centre. A
    // light 20 away with range 15 scores 5 and beats one 8 away with range 1, which scores 7.
    // Inside the range the score is negative.
    float d = glm::length(at - eye) - l->range;
    // Keeps the nearest ones: replace the farthest kept light when full.
    int slot = points < kMaxPointLights ? points++ : -1;
    if (slot < 0) {
      slot = static_cast<int>(std::max_element(pointDist, pointDist + kMaxPointLights) - pointDist);
      // The new light is no nearer than the farthest one kept, so it is dropped.
      if (pointDist[slot] <= d) continue;
    }
    // The shader divides by the range, so it is kept above zero.
    pointPos[slot] = Vector4(at, std::max(l->range, 0.01f));
    pointColor[slot] = Rgb(l->color, l->intensity);
    pointDist[slot] = d;
  }
  glUniform3fv(glGetUniformLocation(p, "uEye"), 1, glm::value_ptr(eye));
  glUniform3fv(glGetUniformLocation(p, "uAmbient"), 1, glm::value_ptr(Rgb(look_.ambient)));
  glUniform3fv(glGetUniformLocation(p, "uSunDirection"), 1, glm::value_ptr(sunDir));
  glUniform3fv(glGetUniformLocation(p, "uSunColor"), 1, glm::value_ptr(sunColor));
  glUniform1i(glGetUniformLocation(p, "uShadowed"), shadowed ? 1 : 0);
  glUniformMatrix4fv(glGetUniformLocation(p, "uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
  glUniform1i(glGetUniformLocation(p, "uPointCount"), points);
  if (points) {
    // The array is contiguous, so the address of its first element serves for all the points sent.
    // The shader's arrays hold 8, which kMaxPointLights must not exceed.
    glUniform4fv(glGetUniformLocation(p, "uPointPosition"), points, glm::value_ptr(pointPos[0]));
    glUniform3fv(glGetUniformLocation(p, "uPointColor"), points, glm::value_ptr(pointColor[0]));
  }
  SetFog(p);
  // Surface textures are read from unit 0 and the shadow map from unit 1, which is how Draw and
  // DrawItems bind them.
  glUniform1i(glGetUniformLocation(p, "uTexture"), 0);
  glUniform1i(glGetUniformLocation(p, "uShadowMap"), 1);
}

// Shared by the scene and particle programs; p must be the one in use, as glUniform writes to the
// current program. Fog needs both the scene's setting and the graphics option.
void SceneRenderer::SetFog(GLuint p) {
  glUniform1i(glGetUniformLocation(p, "uFog"), look_.fog && GraphicsOptions::Current().fog ? 1 : 0);
  glUniform3fv(glGetUniformLocation(p, "uFogColor"), 1, glm::value_ptr(Rgb(look_.fogColor)));
  glUniform1f(glGetUniformLocation(p, "uFogDensity"), look_.fogDensity);
}

// Gathers the particles of the active, enabled systems that this camera can see into one buffer
// and draws them in a single instanced call. It runs after the opaque items, whose depth hides the
// particles behind them.
void SceneRenderer::DrawParticles(const Camera& camera, const Pass& pass) {
  if (!particleProgram_) return;
  billboards_.clear();
  // Two captures: the walk's function object then needs no heap.
  World::Current().FindFirst([this, &camera](GameObject& go) {
    const ParticleSystem* ps = go.activeInHierarchy() ? go.GetComponent<ParticleSystem>() : nullptr;
    if (!ps || !ps->enabled() || ps->particleCount() == 0 || !camera.cullingMask.Contains(go.layer())) return false;
    // Each particle takes two entries in billboards_, so half its size is the number gathered so
    // far. The remainder limits what the next system may add.
    std::size_t room = kMaxParticles - billboards_.size() / 2;
    int n = ps->GetParticles(std::span<Particle>(particleScratch_.data(), room));
    bool local = ps->simulationSpace == ParticleSystemSimulationSpace::Local;
    const Matrix4& m = go.transform().localToWorldMatrix();
    for (int i = 0; i < n; ++i) {
      const Particle& p = particleScratch_[static_cast<std::size_t>(i)];
      // Local particles follow their object and need its matrix; the others are used as world
      // positions.
      Vector3 at = local ? Vector3(m * Vector4(p.position, 1)) : p.position;
      // The fraction of life left, with 1 for a particle that has no lifetime so that it stays
      // fully visible. With 0.5 left of 5 it is 0.1, and the alpha below is multiplied by 0.3.
      float life = p.startLifetime > 0 ? std::clamp(p.remainingLifetime / p.startLifetime, 0.0f, 1.0f) : 1;
      Color c = p.startColor;
      billboards_.emplace_back(at, p.startSize);
      billboards_.emplace_back(c.r, c.g, c.b, c.a * std::min(1.0f, life * 3));  // fades in its last third
    }
    // True only when the buffer is full; until then each object answers false so that the search
    // goes on to the next.
    return billboards_.size() / 2 >= static_cast<std::size_t>(kMaxParticles);
  });
  auto count = static_cast<GLsizei>(billboards_.size() / 2);
  if (count == 0) return;
  glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(billboards_.size() * sizeof(Vector4)),
                  billboards_.data());
  const Transform& t = camera.transform();
  glUseProgram(particleProgram_);
  glUniformMatrix4fv(glGetUniformLocation(particleProgram_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(pass.viewProj));
  glUniform3fv(glGetUniformLocation(particleProgram_, "uRight"), 1, glm::value_ptr(t.right()));
  glUniform3fv(glGetUniformLocation(particleProgram_, "uUp"), 1, glm::value_ptr(t.up()));
  glUniform3fv(glGetUniformLocation(particleProgram_, "uEye"), 1, glm::value_ptr(pass.eye));
  glUniform1i(glGetUniformLocation(particleProgram_, "uTexture"), 0);
  SetFog(particleProgram_);
  glBindTexture(GL_TEXTURE_2D, particleTexture_);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Particles are tested against depth but do not write it, so the transparent rim of one does not
  // cut a hole in another behind it.
  glDepthMask(GL_FALSE);
  glBindVertexArray(particleVao_);
  glDrawArraysInstanced(GL_TRIANGLES, 0, 6, count);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  ++stats_.drawCalls;
  stats_.particles += count;
}

// Draws one frame. Cameras run in order of depth, and equal depths keep their order because the
// sort is stable.
void SceneRenderer::Draw(int width, int height) {
  stats_ = {};
  if (!ok()) return;
  GLint target = 0;
  // DrawShadow binds its own framebuffer, so the caller's target is remembered here and bound
  // again for each camera and at the end.
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
  cameras_.assign(Camera::allEnabled().begin(), Camera::allEnabled().end());
  StableSortSmall(cameras_.begin(), cameras_.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  bool first = true;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  for (const Camera* camera : cameras_) {
    Matrix4 lightViewProj(1);
    DrawShadow(*camera, lightViewProj);
    bool shadowed = lightViewProj != Matrix4(1);

    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target));
    glViewport(0, 0, width, height);
    // Only the first camera clears the colour; later ones clear just the depth and so draw on top
    // of the picture so far.
    if (first) {
      Color bg = camera->backgroundColor;
      glClearColor(bg.r, bg.g, bg.b, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      first = false;
    } else {
      glClear(GL_DEPTH_BUFFER_BIT);
    }
    // A height of 0, as in a minimised window, would otherwise divide by zero.
    float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
    Matrix4 proj = glm::perspective(glm::radians(std::clamp(camera->fieldOfView, 1.0f, 179.0f)), aspect,
                                    std::max(camera->nearClipPlane, 0.001f),
                                    GraphicsOptions::Current().FarPlane(camera->farClipPlane));
    Pass pass{proj * ViewOf(camera->transform()), camera->transform().position()};
    // Replaces the shadow pass's items, which have been drawn by now.
    Collect(*camera, pass, false);

    glUseProgram(program_);
    glUniformMatrix4fv(glGetUniformLocation(program_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(pass.viewProj));
    SetLights(*camera, lightViewProj, shadowed);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    glActiveTexture(GL_TEXTURE0);

    // The see-through keys have the top bit set and sort to the end, so the first one marks where
    // the opaque items stop.
    std::size_t opaque = 0;
    while (opaque < items_.size() && !(items_[opaque].key >> 63)) ++opaque;
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    DrawItems(0, opaque, false);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // See-through items leave the depth alone, so they do not hide one another or the particles
    // drawn afterwards.
    glDepthMask(GL_FALSE);
    DrawItems(opaque, items_.size(), false);
    // The mask also governs glClear, so depth writing must be back on before the next camera
    // clears its depth or the shadow map.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    DrawParticles(*camera, pass);
  }
  if (first) {
    // No camera: a black screen, as a player would see it.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target));
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target));
}

}  // namespace zs
