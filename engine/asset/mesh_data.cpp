/*
 * Builds the geometry of the primitives, reads OBJ text and merges meshes. The shape builders only
 * have to give corners in order and normals that point outward; their triangles may wind either
 * way. Finish then settles the winding, drops triangles without area and computes the bounds, and
 * both BuildPrimitive and ParseObj end with it. Append does not, so its caller runs Finish after
 * the last piece to bring the bounds up to date.
 */
#include "engine/asset/mesh_data.h"

#include "engine/asset/mesh.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <cmath>

namespace zs {
namespace {

constexpr int kSegments = 12;  // around the shapes: low-poly on purpose
constexpr int kRings = 8;      // pole to pole of a sphere

// Corners go around the quad, which is split along a-c into a, b, c and a, c, d. Each quad has its
// own four vertices, so neighbours can differ in normal and texture coordinates.
void AddQuad(MeshData& m, MeshVertex a, MeshVertex b, MeshVertex c, MeshVertex d) {
  auto base = static_cast<std::uint32_t>(m.vertices.size());
  m.vertices.insert(m.vertices.end(), {a, b, c, d});
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

MeshData Cube() {
  MeshData m;
  for (int axis = 0; axis < 3; ++axis)
    for (float sign : {-1.0f, 1.0f}) {
      // u and v are half-edges along the two other axes. For axis 0 and sign 1 the face centre is
      // (0.5, 0, 0) and the corners are (0.5, ±0.5, ±0.5). Opposite faces use the same corner
      // order, so one of each pair winds the wrong way until Finish turns it.
      Vector3 n(0), u(0), v(0);
      n[axis] = sign;
      u[(axis + 1) % 3] = 0.5f;
      v[(axis + 2) % 3] = 0.5f;
      Vector3 c = n * 0.5f;
      AddQuad(m, {c - u - v, n, {0, 0}}, {c + u - v, n, {1, 0}}, {c + u + v, n, {1, 1}}, {c - u + v, n, {0, 1}});
    }
  return m;
}

// A surface of revolution about Y from a profile of (radius, height) points, with caps where the radius is 0.
MeshData Revolve(const std::vector<Vector2>& profile) {
  MeshData m;
  // Each pair of neighbouring profile points makes a band of kSegments quads. Where one point has
  // radius 0, two corners of the quad coincide and one of its triangles has no area; Finish
  // removes it.
  for (std::size_t i = 0; i + 1 < profile.size(); ++i)
    for (int s = 0; s < kSegments; ++s) {
      float a0 = 2 * Mathf::kPI * static_cast<float>(s) / kSegments;
      // The last segment ends at a full turn with u at 1 instead of reusing the first vertices at
      // u 0, so the texture does not run backwards across the seam.
      float a1 = 2 * Mathf::kPI * static_cast<float>(s + 1) / kSegments;
      auto at = [&](Vector2 p, float a, float u) {
        Vector3 pos(std::cos(a) * p.x, p.y, std::sin(a) * p.x);
        Vector3 n = Vec::Normalized(Vector3(std::cos(a), 0, std::sin(a)));
        return MeshVertex{pos, n, {u, p.y}};
      };
      Vector2 lo = profile[i], hi = profile[i + 1];
      float u0 = static_cast<float>(s) / kSegments, u1 = static_cast<float>(s + 1) / kSegments;
      AddQuad(m, at(lo, a0, u0), at(lo, a1, u1), at(hi, a1, u1), at(hi, a0, u0));
    }
  // Outward normals for the winding: away from the axis, tilted to the ends near them.
  for (MeshVertex& v : m.vertices) {
    float r = std::hypot(v.position.x, v.position.z);
    // On the axis a sideways normal would mean nothing, so poles point straight up or down by the
    // sign of their height.
    if (r < 1e-4f) v.normal = {0, v.position.y > 0 ? 1.0f : -1.0f, 0};
  }
  return m;
}

void AddDisc(MeshData& m, float y, float radius, float facing) {
  auto centre = static_cast<std::uint32_t>(m.vertices.size());
  Vector3 n(0, facing, 0);
  m.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
  // The first rim point is repeated at the end, giving 13 for 12 segments, so the fan below can
  // use s + 1 and s + 2 without wrapping around.
  for (int s = 0; s <= kSegments; ++s) {
    float a = 2 * Mathf::kPI * static_cast<float>(s) / kSegments;
    m.vertices.push_back({{std::cos(a) * radius, y, std::sin(a) * radius}, n,
                          {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}});
  }
  for (int s = 0; s < kSegments; ++s)
    m.indices.insert(m.indices.end(), {centre, centre + 1 + static_cast<std::uint32_t>(s),
                                       centre + 2 + static_cast<std::uint32_t>(s)});
}

// Angles are measured from the equator, so -90 to 90 degrees runs from the bottom pole to the top.
// It gives rings + 1 points: 8 rings over the half turn are 9 points, 22.5 degrees apart.
std::vector<Vector2> SphereProfile(float radius, float yOffset, int rings, float fromAngle, float toAngle) {
  std::vector<Vector2> p;
  for (int r = 0; r <= rings; ++r) {
    float a = fromAngle + (toAngle - fromAngle) * static_cast<float>(r) / static_cast<float>(rings);
    // Rounding can bring the cosine at a pole slightly below zero; the clamp keeps the radius from
    // going negative.
    p.push_back({std::max(0.0f, std::cos(a) * radius), std::sin(a) * radius + yOffset});
  }
  return p;
}

MeshData Sphere() { return Revolve(SphereProfile(0.5f, 0, kRings, -Mathf::kPI / 2, Mathf::kPI / 2)); }

MeshData Capsule() {
  // The lower half ends at (0.5, -0.5) and the upper one starts at (0.5, 0.5). Joined, Revolve
  // makes the straight side from the gap between them, and the capsule is 2 high.
  std::vector<Vector2> p = SphereProfile(0.5f, -0.5f, kRings / 2, -Mathf::kPI / 2, 0);
  std::vector<Vector2> top = SphereProfile(0.5f, 0.5f, kRings / 2, 0, Mathf::kPI / 2);
  p.insert(p.end(), top.begin(), top.end());
  return Revolve(p);
}

MeshData Cylinder() {
  MeshData m = Revolve({{0.5f, -1}, {0.5f, 1}});
  // The caps have rim vertices of their own, so the edge stays sharp: sideways normals on the
  // wall, vertical ones on the discs.
  AddDisc(m, 1, 0.5f, 1);
  AddDisc(m, -1, 0.5f, -1);
  return m;
}

MeshData Plane() {
  MeshData m;
  // 10 by 10 cells of one unit each, 200 triangles in all, centred on the origin. Texture
  // coordinates run from (0, 0) at x and z of 5 to (1, 1) at -5.
  constexpr int kCells = 10;
  Vector3 n(0, 1, 0);
  for (int x = 0; x < kCells; ++x)
    for (int z = 0; z < kCells; ++z) {
      auto at = [&](int i, int j) {
        float u = static_cast<float>(i) / kCells, v = static_cast<float>(j) / kCells;
        return MeshVertex{{5 - 10 * u, 0, 5 - 10 * v}, n, {u, v}};
      };
      AddQuad(m, at(x, z), at(x + 1, z), at(x + 1, z + 1), at(x, z + 1));
    }
  return m;
}

MeshData Quad() {
  MeshData m;
  Vector3 n(0, 0, -1);
  AddQuad(m, {{-0.5f, -0.5f, 0}, n, {0, 0}}, {{0.5f, -0.5f, 0}, n, {1, 0}}, {{0.5f, 0.5f, 0}, n, {1, 1}},
          {{-0.5f, 0.5f, 0}, n, {0, 1}});
  return m;
}

// ---- OBJ ----

bool ReadFloats(std::string_view line, float* out, int count) {
  // Fails when fewer than `count` numbers can be read; whatever follows them on the line is
  // ignored.
  for (int i = 0; i < count; ++i) {
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), out[i]);
    if (ec != std::errc()) return false;
    line.remove_prefix(static_cast<std::size_t>(end - line.data()));
  }
  return true;
}

// An index of a face corner: 1-based, or negative from the end; -1 when absent.
bool ReadIndex(std::string_view text, std::size_t count, long& out) {
  if (text.empty()) {
    // Absence counts as success, since texture and normal indices are optional; ParseObj itself
    // rejects a missing position.
    out = -1;
    return true;
  }
  long i = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), i);
  if (ec != std::errc() || end != text.data() + text.size() || i == 0) return false;
  // With 8 elements, "3" gives 2 and "-1" gives 7, while "9" gives 8 and "-9" gives -1, which the
  // range check refuses.
  out = i > 0 ? i - 1 : static_cast<long>(count) + i;
  return out >= 0 && out < static_cast<long>(count);
}

}  // namespace

// Rewrites the index list in place: kept does not pass t, so no triangle is overwritten before it
// is read. Vertices stay even when no triangle uses them any more. A second run changes nothing,
// because turned triangles already face the right way.
void MeshData::Finish() {
  std::size_t kept = 0;
  for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
    std::uint32_t i0 = indices[t], i1 = indices[t + 1], i2 = indices[t + 2];
    const MeshVertex &a = vertices[i0], &b = vertices[i1], &c = vertices[i2];
    Vector3 facing = glm::cross(b.position - a.position, c.position - a.position);
    // Compares the squared length of the cross product, so the limit is a length of 1e-7, or an
    // area of 5e-8. Very small geometry falls under it too.
    if (glm::dot(facing, facing) < 1e-14f) continue;  // no area (the poles of round shapes)
    // Counter-clockwise seen from outside in a left-handed space: the cross product points inward.
    if (glm::dot(facing, a.normal + b.normal + c.normal) > 0) std::swap(i1, i2);
    indices[kept++] = i0;
    indices[kept++] = i1;
    indices[kept++] = i2;
  }
  indices.resize(kept);
  Vector3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  for (const MeshVertex& v : vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  // The centre is the middle of the bounding box, and the radius reaches the farthest vertex from
  // there. An empty mesh gets zero for both instead of the extreme starting values.
  boundsCenter = vertices.empty() ? Vector3(0) : (lo + hi) * 0.5f;
  boundsRadius = 0;
  for (const MeshVertex& v : vertices) boundsRadius = std::max(boundsRadius, glm::length(v.position - boundsCenter));
}

// Adds a copy of `other` placed by `m`, with its indices shifted past the vertices already here.
// `other` must not be this same object, as its vertices are walked while this list grows.
void MeshData::Append(const MeshData& other, const Matrix4& m) {
  auto base = static_cast<std::uint32_t>(vertices.size());
  // The inverse transpose keeps normals at right angles to their surface under uneven scale, where
  // the plain matrix would tilt them. It needs a matrix that can be inverted, so no axis may be
  // scaled to 0.
  glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(m)));
  for (MeshVertex v : other.vertices) {
    v.position = Vector3(m * Vector4(v.position, 1));
    v.normal = Vec::Normalized(normals * v.normal);
    vertices.push_back(v);
  }
  // A mirroring placement turns the triangles inside out.
  bool mirrored = glm::determinant(glm::mat3(m)) < 0;
  for (std::size_t t = 0; t + 2 < other.indices.size(); t += 3) {
    indices.push_back(base + other.indices[t]);
    indices.push_back(base + other.indices[t + (mirrored ? 2 : 1)]);
    indices.push_back(base + other.indices[t + (mirrored ? 1 : 2)]);
  }
}

MeshData BuildPrimitive(PrimitiveType type) {
  MeshData m;
  switch (type) {
    case PrimitiveType::Cube: m = Cube(); break;
    case PrimitiveType::Sphere: m = Sphere(); break;
    case PrimitiveType::Capsule: m = Capsule(); break;
    case PrimitiveType::Cylinder: m = Cylinder(); break;
    case PrimitiveType::Plane: m = Plane(); break;
    case PrimitiveType::Quad: m = Quad(); break;
  }
  m.Finish();
  return m;
}

// Reads vertex, normal, texture and face lines and skips the rest. Work goes into a local mesh, so
// `out` is untouched on failure and `error` names the line, or says that there are no faces.
bool ParseObj(std::string_view text, MeshData& out, std::string& error) {
  std::vector<Vector3> positions, normals;
  std::vector<Vector2> uvs;
  MeshData m;
  int lineNo = 0;
  while (!text.empty()) {
    ++lineNo;
    std::size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    // A last line without a newline takes all the remaining text, which ends the loop.
    text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    auto fail = [&](std::string_view what) {
      error = "line " + std::to_string(lineNo) + ": " + std::string(what);
      return false;
    };
    float f[3] = {0, 0, 0};
    if (line.starts_with("v ")) {
      if (!ReadFloats(line.substr(2), f, 3)) return fail("a vertex needs three numbers");
      // Negating Z turns OBJ's right-handed coordinates into the engine's left-handed ones;
      // normals get the same change so that they still match.
      positions.push_back({f[0], f[1], -f[2]});
    } else if (line.starts_with("vn ")) {
      if (!ReadFloats(line.substr(3), f, 3)) return fail("a normal needs three numbers");
      normals.push_back(Vec::Normalized(Vector3(f[0], f[1], -f[2])));
    } else if (line.starts_with("vt ")) {
      if (!ReadFloats(line.substr(3), f, 2)) return fail("a texture coordinate needs two numbers");
      uvs.push_back({f[0], f[1]});
    } else if (line.starts_with("f ")) {
      std::vector<std::uint32_t> corners;
      std::string_view rest = line.substr(2);
      while (!rest.empty()) {
        std::size_t sp = rest.find(' ');
        std::string_view word = rest.substr(0, sp);
        rest.remove_prefix(sp == std::string_view::npos ? rest.size() : sp + 1);
        // Repeated or trailing spaces give empty words, which are not corners.
        if (word.empty()) continue;
        std::string_view parts[3];
        // Splits position/texture/normal: "3//7" gives "3", an empty part and "7", and a lone "3"
        // leaves the last two empty.
        for (auto& part : parts) {
          std::size_t slash = word.find('/');
          part = word.substr(0, slash);
          word.remove_prefix(slash == std::string_view::npos ? word.size() : slash + 1);
        }
        long p = -1, t = -1, n = -1;
        // Indices are checked against what has been read so far, so a face has to come after the
        // elements it names.
        if (!ReadIndex(parts[0], positions.size(), p) || p < 0 || !ReadIndex(parts[1], uvs.size(), t) ||
            !ReadIndex(parts[2], normals.size(), n))
          return fail("a face names a vertex that does not exist");
        MeshVertex v;
        v.position = positions[static_cast<std::size_t>(p)];
        if (t >= 0) v.uv = uvs[static_cast<std::size_t>(t)];
        if (n >= 0) v.normal = normals[static_cast<std::size_t>(n)];
        // Every corner becomes a new vertex, even when faces share a position: a cube of six quads
        // ends up with 24.
        corners.push_back(static_cast<std::uint32_t>(m.vertices.size()));
        m.vertices.push_back(v);
      }
      // The polygon is cut into a fan from its first corner: five corners give (0, 1, 2), (0, 2,
      // 3) and (0, 3, 4). This suits convex faces.
      if (corners.size() < 3) return fail("a face needs at least three corners");
      // Mirrored on Z and read as left-handed, a face keeps its winding as seen on the screen;
      // faces without normals take their own from it.
      for (std::size_t i = 1; i + 1 < corners.size(); ++i)
        m.indices.insert(m.indices.end(), {corners[0], corners[i], corners[i + 1]});
      if (normals.empty()) {
        Vector3 a = m.vertices[corners[0]].position, b = m.vertices[corners[1]].position,
                c = m.vertices[corners[2]].position;
        // One flat normal from the first three corners serves the whole face. The cross product
        // points inward for this winding, hence the minus, and Finish then finds the two in
        // agreement and leaves the order alone.
        Vector3 n = -Vec::Normalized(glm::cross(b - a, c - a));
        for (std::uint32_t corner : corners) m.vertices[corner].normal = n;
      }
    }
  }
  if (m.indices.empty()) {
    error = "no faces";
    return false;
  }
  m.Finish();
  out = std::move(m);
  return true;
}

}  // namespace zs
