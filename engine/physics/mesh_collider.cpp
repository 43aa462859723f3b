#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/asset/mesh_data.h"

#include <map>
#include <string>

namespace zs {
namespace {

using physics::TriangleMesh;

// Two triangles over corners a, b, c, d in turn; the front faces cross(b - a, c - a).
void AddQuad(TriangleMesh& m, Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
  auto base = static_cast<std::uint32_t>(m.vertices.size());
  m.vertices.insert(m.vertices.end(), {a, b, c, d});
  for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

// The built-in shapes that have flat faces, as the renderer draws them.
std::map<std::string, std::shared_ptr<const TriangleMesh>, std::less<>> BuiltIns() {
  auto cube = std::make_shared<TriangleMesh>();
  for (int axis = 0; axis < 3; ++axis)
    for (float side : {-0.5f, 0.5f}) {
      Vector3 n{0.0f}, u{0.0f}, v{0.0f};
      n[axis] = side;
      u[(axis + 1) % 3] = 0.5f;
      v[(axis + 2) % 3] = 0.5f;
      if (side < 0) std::swap(u, v);  // keeps the front outward
      AddQuad(*cube, n - u - v, n + u - v, n + u + v, n - u + v);
    }
  auto plane = std::make_shared<TriangleMesh>();  // 10 m square facing up
  AddQuad(*plane, {-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5});
  auto quad = std::make_shared<TriangleMesh>();  // 1 m square facing back (-Z)
  AddQuad(*quad, {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0});
  return {{"cube", cube}, {"plane", plane}, {"quad", quad}};
}

auto& Geometry() {
  static auto registry = BuiltIns();
  return registry;
}

}  // namespace

void MeshCollider::RegisterGeometry(std::string_view meshPath, std::shared_ptr<const TriangleMesh> triangles) {
  Geometry().insert_or_assign(std::string(meshPath), std::move(triangles));
}

void MeshCollider::Reflect(TypeInfo& t) {
  AddProperty<&MeshCollider::sharedMesh, &MeshCollider::set_sharedMesh>(t, "sharedMesh");
  AddProperty<&MeshCollider::convex, &MeshCollider::set_convex>(t, "convex");
}

void MeshCollider::set_sharedMesh(std::shared_ptr<Mesh> mesh) {
  sharedMesh_ = std::move(mesh);
  ShapeChanged();
}

void MeshCollider::set_convex(bool value) {
  convex_ = value;
  ShapeChanged();
}

physics::Shape MeshCollider::ShapeAt(Vector3 scale) const {
  physics::MeshShape shape{nullptr, scale, convex_};
  if (!sharedMesh_) return shape;  // no mesh: collides with nothing, as scene data may leave it
  auto it = Geometry().find(sharedMesh_->path());
  if (it == Geometry().end()) {
    // A mesh read from a file collides with its own triangles, made once per mesh.
    const MeshData& data = sharedMesh_->data();
    if (data.indices.size() < 3) {
      Log::Errorf("mesh collider on '{}': mesh '{}' has no triangles", gameObject().name, sharedMesh_->path());
      return shape;
    }
    auto triangles = std::make_shared<TriangleMesh>();
    triangles->vertices.reserve(data.vertices.size());
    for (const MeshVertex& v : data.vertices) triangles->vertices.push_back(v.position);
    triangles->indices = data.indices;
    it = Geometry().insert_or_assign(sharedMesh_->path(), std::move(triangles)).first;
  }
  shape.mesh = it->second;
  return shape;
}

ZS_REGISTER_COMPONENT(MeshCollider)

}  // namespace zs
