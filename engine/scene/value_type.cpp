/*
 * Holds the codecs' non-template parts, the float printer and the remap table's search. Vectors,
 * rotations and colours share one array reader, which checks the whole input before it writes. A
 * failed read here therefore leaves the target as it was, with the reason in the context.
 */
#include "engine/scene/value_type.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace zs {

void RemapTable::Seal() { std::sort(pairs_.begin(), pairs_.end()); }

// A binary search, so Seal must have run since the last Add. Null comes back for a null source and
// for one that is not in the table.
Object* RemapTable::Find(const Object* from) const {
  if (!from) return nullptr;
  auto it = std::lower_bound(pairs_.begin(), pairs_.end(), std::pair<const Object*, Object*>(from, nullptr));
  return it != pairs_.end() && it->first == from ? it->second : nullptr;
}

// JSON has no infinity or NaN, so those become null. Going through text drops the digits that
// widening adds: 1.6f widened directly would print as 1.600000023841858.
Json FloatJson(float v) {
  if (!std::isfinite(v)) return nullptr;
  return std::stod(fmt::format("{}", v));
}

namespace detail {
bool Expect(bool ok, const Json& in, const char* what, ReadContext& ctx) {
  return ok || ctx.Fail(std::string("expected ") + what + ", got " + in.dump());
}

template <class V, std::size_t N>
bool NumbersFromJson(V& v, const Json& in, ReadContext& ctx, const char* what, std::size_t minimum = N) {
  if (!in.is_array() || in.size() < minimum || in.size() > N) return ctx.Fail(std::string("expected ") + what + ", got " + in.dump());
  // Compared as doubles, before narrowing: 1e39 is refused here because it does not fit a float.
  for (const Json& e : in)
    if (!e.is_number() || std::fabs(e.get<double>()) > std::numeric_limits<float>::max())
      return ctx.Fail(std::string("expected ") + what + " in the range of floats, got " + in.dump());
  // Components past the end of a shorter input keep their values; the colour reader relies on
  // this.
  for (std::size_t i = 0; i < in.size(); ++i) v[static_cast<int>(i)] = in[i].get<float>();
  return true;
}
}  // namespace detail

bool Codec<Vector3>::FromJson(Vector3& v, const Json& in, ReadContext& ctx) {
  return detail::NumbersFromJson<Vector3, 3>(v, in, ctx, "[x, y, z]");
}
Cursor Codec<Vector3>::Member(Vector3& v, std::string_view n) {
  if (n == "x") return CursorTo(v.x);
  if (n == "y") return CursorTo(v.y);
  if (n == "z") return CursorTo(v.z);
  return {};
}

bool Codec<Vector2>::FromJson(Vector2& v, const Json& in, ReadContext& ctx) {
  return detail::NumbersFromJson<Vector2, 2>(v, in, ctx, "[x, y]");
}
Cursor Codec<Vector2>::Member(Vector2& v, std::string_view n) {
  if (n == "x") return CursorTo(v.x);
  if (n == "y") return CursorTo(v.y);
  return {};
}

void Codec<Quaternion>::ToJson(const Quaternion& q, Json& out) {
  Codec<Vector3>::ToJson(Quat::EulerAngles(q), out);
}
bool Codec<Quaternion>::FromJson(Quaternion& q, const Json& in, ReadContext& ctx) {
  Vector3 e;
  if (!detail::NumbersFromJson<Vector3, 3>(e, in, ctx, "Euler degrees [x, y, z]")) return false;
  q = Quat::Euler(e);
  return true;
}

bool Codec<Color>::FromJson(Color& c, const Json& in, ReadContext& ctx) {
  // Alpha starts at 1, so [1, 0, 0] reads as an opaque (1, 0, 0, 1).
  glm::vec4 v(0, 0, 0, 1);
  if (!detail::NumbersFromJson<glm::vec4, 4>(v, in, ctx, "[r, g, b] or [r, g, b, a]", 3)) return false;
  c = {v[0], v[1], v[2], v[3]};
  return true;
}
Cursor Codec<Color>::Member(Color& c, std::string_view n) {
  if (n == "r") return CursorTo(c.r);
  if (n == "g") return CursorTo(c.g);
  if (n == "b") return CursorTo(c.b);
  if (n == "a") return CursorTo(c.a);
  return {};
}

bool Codec<LayerMask>::FromJson(LayerMask& m, const Json& in, ReadContext& ctx) {
  // A plain number is the mask itself, not a layer: 3 means layers 0 and 1, while the list [3]
  // gives 8.
  if (in.is_number_integer()) return Codec<int>::FromJson(m.value, in, ctx);
  if (!in.is_array()) return ctx.Fail("expected a layer mask (a number or a list of layers), got " + in.dump());
  int value = 0;
  for (const Json& e : in) {
    if (!e.is_number_integer() || e.get<std::int64_t>() < 0 || e.get<std::int64_t>() > 31)
      return ctx.Fail("expected layer numbers 0 to 31, got " + in.dump());
    // [0, 3] gives 1 | 8 = 9. A repeated layer changes nothing, and m is written only once the
    // whole list has passed.
    value |= 1 << e.get<int>();
  }
  m.value = value;
  return true;
}

}  // namespace zs
