/*
 * Lets code that holds only an untyped pointer and a ValueType read, write, copy or step into a
 * value. ValueTypeOf<T>() fills that table from Codec<T> on first use, leaving null the optional
 * operations the codec lacks. Codecs of lists, arrays and records call the codecs of their parts,
 * so nested types need no code of their own. A failed read returns false and leaves its message in
 * the ReadContext, and lists and records put their index or field name in front of it on the way
 * out.
 */
#pragma once
// How each C++ field type is read from and written to JSON, copied, remapped
// in copies from templates, and walked by the automation console. Codec<T>
// is specialised per kind of type; ValueTypeOf<T>() turns it into a table.

#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "engine/scene/type_info.h"

#include <boost/describe.hpp>
#include <boost/mp11.hpp>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <concepts>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace zs {

class GameObject;

// Objects of the source tree mapped to their copies (sorted by source).
class RemapTable {
 public:
  // Pairs may be added in any order, but Seal has to sort them before Find can search.
  void Add(const Object* from, Object* to) { pairs_.emplace_back(from, to); }
  void Seal();
  Object* Find(const Object* from) const;

 private:
  std::vector<std::pair<const Object*, Object*>> pairs_;
};

// Where a reference written in JSON points; supplied by whoever reads.
struct ReadContext {
  using Resolver = GameObject* (*)(void* self, const Json& ref, std::string& error);
  // A plain function pointer; resolverSelf is handed back to it as its state. While it is null,
  // resolving any reference fails with a message.
  Resolver resolver = nullptr;
  void* resolverSelf = nullptr;
  std::string error;

  // The first message wins, so the innermost cause survives later failures. The result is false so
  // that a reader can return it directly. A context used again after a failure keeps the old
  // message until its error is cleared.
  bool Fail(std::string message) {
    if (error.empty()) error = std::move(message);
    return false;
  }
  GameObject* Resolve(const Json& ref) {
    if (!resolver) {
      Fail("references cannot be resolved here");
      return nullptr;
    }
    // The resolver writes to its own string, so its message passes through Fail and cannot replace
    // an earlier one. If it gives none, the reference itself is quoted.
    std::string err;
    GameObject* go = resolver(resolverSelf, ref, err);
    if (!go) Fail(err.empty() ? "unknown reference " + ref.dump() : err);
    return go;
  }
};

// A place inside a value, for the console's steps.
struct Cursor {
  // Points into the value and does not own it. A cursor to a list element dangles once the list
  // reallocates or is replaced.
  void* data = nullptr;
  const ValueType* type = nullptr;
  explicit operator bool() const { return data != nullptr; }
};

// The functions take untyped pointers and cast them without a check, so a table may be used only
// with a value of the type it was built for. A null entry means the type lacks that operation and
// must be tested for before the call.
struct ValueType {
  // For errors: "int", "list of float", "reference to Text". A function, so that
  // a type whose fields refer to itself can be described while it is built.
  std::string (*name)() = nullptr;
  void (*toJson)(const void* value, Json& out) = nullptr;
  bool (*fromJson)(void* value, const Json& in, ReadContext& ctx) = nullptr;
  void (*copy)(void* dst, const void* src) = nullptr;
  void (*remap)(void* value, const RemapTable& table) = nullptr;  // null when it holds no references
  Object* (*target)(const void* value) = nullptr;                 // references only
  std::size_t (*count)(const void* value) = nullptr;              // lists only
  Cursor (*element)(void* value, std::size_t index) = nullptr;     // lists only
  Cursor (*member)(void* value, std::string_view name) = nullptr;  // records, vectors, colours
};

// A float as the shortest decimal that reads back as the same float (1.6f prints 1.6).
Json FloatJson(float v);

// How objects and components print: an object as its path, a component as PATH/TYPE.
Json ObjectToJson(const Object* object);

template <class T>
struct Codec;  // specialised below and by engine modules (assets, events)

// Codec<T> without a specialisation is an incomplete type, so asking for Name() fails quietly and
// the concept is false.
template <class T>
concept HasCodec = requires { Codec<T>::Name(); };

template <class T>
const ValueType& ValueTypeOf();

namespace detail {
// These four concepts detect a codec's optional functions. A codec gains an operation just by
// defining the function with a matching signature; with another signature the table entry silently
// stays null.
template <class T>
concept CodecRemaps = requires(T& v, const RemapTable& t) { Codec<T>::Remap(v, t); };
template <class T>
concept CodecTargets = requires(const T& v) { Codec<T>::Target(v); };
template <class T>
concept CodecLists = requires(T& v) {
  Codec<T>::Count(v);
  Codec<T>::Element(v, std::size_t{});
};
template <class T>
concept CodecMembers = requires(T& v, std::string_view n) { Codec<T>::Member(v, n); };

// The lambdas capture nothing, so they convert to plain function pointers; the type T lives only
// in their casts.
template <class T>
ValueType MakeValueType() {
  ValueType vt;
  vt.name = &Codec<T>::Name;
  vt.toJson = [](const void* v, Json& out) { Codec<T>::ToJson(*static_cast<const T*>(v), out); };
  vt.fromJson = [](void* v, const Json& in, ReadContext& ctx) {
    return Codec<T>::FromJson(*static_cast<T*>(v), in, ctx);
  };
  // Plain assignment: whatever references the value holds are copied as they are, and remap is a
  // separate step.
  vt.copy = [](void* d, const void* s) { *static_cast<T*>(d) = *static_cast<const T*>(s); };
  if constexpr (CodecRemaps<T>)
    vt.remap = [](void* v, const RemapTable& t) { Codec<T>::Remap(*static_cast<T*>(v), t); };
  if constexpr (CodecTargets<T>)
    vt.target = [](const void* v) -> Object* { return Codec<T>::Target(*static_cast<const T*>(v)); };
  if constexpr (CodecLists<T>) {
    // Count in the codecs takes a mutable reference although the table promises a const value,
    // hence the cast. A Count function must therefore not change the list.
    vt.count = [](const void* v) { return Codec<T>::Count(*static_cast<T*>(const_cast<void*>(v))); };
    vt.element = [](void* v, std::size_t i) { return Codec<T>::Element(*static_cast<T*>(v), i); };
  }
  if constexpr (CodecMembers<T>)
    vt.member = [](void* v, std::string_view n) { return Codec<T>::Member(*static_cast<T*>(v), n); };
  return vt;
}

// Shorthand for JSON type checks with a uniform message.
bool Expect(bool ok, const Json& in, const char* what, ReadContext& ctx);
}  // namespace detail

template <class T>
const ValueType& ValueTypeOf() {
  // One table per type, built on the first call and shared afterwards, so cursors can keep its
  // address. Building it stores the address of Name without calling it and does not build the
  // tables of element or member types.
  static const ValueType vt = detail::MakeValueType<T>();
  return vt;
}

template <class T>
Cursor CursorTo(T& value) {
  return {&value, &ValueTypeOf<T>()};
}

// ---- Plain values ----

template <>
struct Codec<bool> {
  static std::string Name() { return "bool"; }
  static void ToJson(bool v, Json& out) { out = v; }
  static bool FromJson(bool& v, const Json& in, ReadContext& ctx) {
    // Strict: the numbers 0 and 1 are refused.
    if (!detail::Expect(in.is_boolean(), in, "true or false", ctx)) return false;
    v = in.get<bool>();
    return true;
  }
};

template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
struct Codec<T> {
  static std::string Name() { return "int"; }
  static void ToJson(T v, Json& out) { out = v; }
  // JSON numbers are stored as unsigned, signed or floating, and each form is range-checked in its
  // own type before anything is converted. v is written only when the value fits.
  static bool FromJson(T& v, const Json& in, ReadContext& ctx) {
    using Limits = std::numeric_limits<T>;
    bool fits = false;
    // Tested first because is_number_integer is true for unsigned values too. Read as signed, 2^63
    // would turn negative and be refused even for a 64-bit unsigned field.
    if (in.is_number_unsigned()) {
      // in_range compares by value, without the usual sign conversions: 300 does not fit 8 bits.
      fits = std::in_range<T>(in.get<std::uint64_t>());
    } else if (in.is_number_integer()) {
      fits = std::in_range<T>(in.get<std::int64_t>());
    } else if (in.is_number_float()) {  // 3.0 is a whole number; 2 × (max/2 + 1) is the exact power of two above max
      double d = in.get<double>();
      // For a 32-bit int the bound is 2 × 1073741824 = 2147483648, so 2147483647.0 passes and
      // 2147483648.0 does not. Comparing with max itself would fail for 64 bits, where max rounds
      // up to 2^63 as a double. NaN fails the first comparison, as it equals nothing.
      fits = std::trunc(d) == d && d >= static_cast<double>(Limits::min()) &&
             d < 2.0 * static_cast<double>(Limits::max() / 2 + 1);
    }
    if (!detail::Expect(fits, in, "a whole number in range", ctx)) return false;
    if (in.is_number_float())
      v = static_cast<T>(in.get<double>());
    else if (in.is_number_unsigned())
      v = static_cast<T>(in.get<std::uint64_t>());
    else
      v = static_cast<T>(in.get<std::int64_t>());
    return true;
  }
};

template <class T>
  requires std::is_floating_point_v<T>
struct Codec<T> {
  static std::string Name() { return std::is_same_v<T, float> ? "float" : "double"; }
  static void ToJson(T v, Json& out) {
    if constexpr (std::is_same_v<T, float>)
      out = FloatJson(v);
    else
      out = v;
  }
  static bool FromJson(T& v, const Json& in, ReadContext& ctx) {
    // The type is tested first because get<double> throws on a string. Whole numbers are accepted,
    // so 3 reads as 3.0; 1e39 is refused for a float but fits a double.
    bool fits = in.is_number() && std::fabs(in.get<double>()) <= static_cast<double>(std::numeric_limits<T>::max());
    if (!detail::Expect(fits, in, std::is_same_v<T, float> ? "a number in the range of a float" : "a number", ctx))
      return false;
    v = static_cast<T>(in.get<double>());
    return true;
  }
};

template <>
struct Codec<std::string> {
  static std::string Name() { return "string"; }
  static void ToJson(const std::string& v, Json& out) { out = v; }
  static bool FromJson(std::string& v, const Json& in, ReadContext& ctx) {
    if (!detail::Expect(in.is_string(), in, "a string", ctx)) return false;
    v = in.get<std::string>();
    return true;
  }
};

template <>
struct Codec<Vector3> {
  static std::string Name() { return "vector"; }
  static void ToJson(const Vector3& v, Json& out) { out = Json::array({FloatJson(v.x), FloatJson(v.y), FloatJson(v.z)}); }
  static bool FromJson(Vector3& v, const Json& in, ReadContext& ctx);
  static Cursor Member(Vector3& v, std::string_view n);
};

template <>
struct Codec<Vector2> {
  static std::string Name() { return "2D vector"; }
  static void ToJson(const Vector2& v, Json& out) { out = Json::array({FloatJson(v.x), FloatJson(v.y)}); }
  static bool FromJson(Vector2& v, const Json& in, ReadContext& ctx);
  static Cursor Member(Vector2& v, std::string_view n);
};

// Rotations are written as Euler degrees [x, y, z].
template <>
struct Codec<Quaternion> {
  static std::string Name() { return "rotation"; }
  static void ToJson(const Quaternion& q, Json& out);
  static bool FromJson(Quaternion& q, const Json& in, ReadContext& ctx);
};

template <>
struct Codec<Color> {
  static std::string Name() { return "colour"; }
  static void ToJson(const Color& c, Json& out) {
    out = Json::array({FloatJson(c.r), FloatJson(c.g), FloatJson(c.b), FloatJson(c.a)});
  }
  static bool FromJson(Color& c, const Json& in, ReadContext& ctx);
  static Cursor Member(Color& c, std::string_view n);
};

// A set of physics layers as a bit mask. Written as a number or a list of layer numbers.
struct LayerMask {
  int value = 0;
  // The range test comes before the shift, since shifting by a negative count or by 32 and more is
  // undefined. With value 9, layers 0 and 3 are contained and layer 1 is not.
  bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1; }
  friend bool operator==(LayerMask, LayerMask) = default;
};

template <>
struct Codec<LayerMask> {
  static std::string Name() { return "layer mask"; }
  // Written as the signed number, so a mask with layer 31 set prints as negative; it reads back
  // through the reader's integer branch.
  static void ToJson(LayerMask m, Json& out) { out = m.value; }
  static bool FromJson(LayerMask& m, const Json& in, ReadContext& ctx);
};

// ---- Enums and records declared with BOOST_DESCRIBE_ENUM / BOOST_DESCRIBE_STRUCT ----

template <class E>
  requires(std::is_enum_v<E> && boost::describe::has_describe_enumerators<E>::value)
struct Codec<E> {
  static std::string Name() { return "enum"; }
  static void ToJson(E v, Json& out) {
    // The number is only the fallback: a matching enumerator replaces it with its name. Values
    // without a name, such as combined flags, stay numbers. If two enumerators share a value, the
    // later name is written.
    out = static_cast<long long>(v);
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<E>>([&](auto d) {
      if (d.value == v) out = d.name;
    });
  }
  static bool FromJson(E& v, const Json& in, ReadContext& ctx) {
    // Integers are cast without a check against the enumerators, which lets the unnamed values
    // written by ToJson be read back.
    if (in.is_number_integer()) {
      v = static_cast<E>(in.get<long long>());
      return true;
    }
    bool found = false;
    if (in.is_string())
      boost::mp11::mp_for_each<boost::describe::describe_enumerators<E>>([&](auto d) {
        // mp_for_each cannot stop early, so found turns the remaining rounds into no-ops.
        if (!found && in.get<std::string>() == d.name) {
          v = d.value;
          found = true;
        }
      });
    return found || ctx.Fail("expected one of the enum's names, got " + in.dump());
  }
};

template <class T>
concept DescribedRecord = std::is_class_v<T> && !std::is_base_of_v<Object, T> &&
                          boost::describe::has_describe_members<T>::value;

// Only public members that T itself declares are visited. Without mod_inherited, members of a base
// class are neither written nor accepted by name.
template <DescribedRecord T>
struct Codec<T> {
  using Members = boost::describe::describe_members<T, boost::describe::mod_public>;
  static std::string Name() { return "record"; }
  static void ToJson(const T& v, Json& out) {
    out = Json::object();
    boost::mp11::mp_for_each<Members>([&](auto d) {
      using M = std::remove_cvref_t<decltype(v.*d.pointer)>;
      Codec<M>::ToJson(v.*d.pointer, out[d.name]);
    });
  }
  static bool FromJson(T& v, const Json& in, ReadContext& ctx) {
    if (!detail::Expect(in.is_object(), in, "an object", ctx)) return false;
    // The loop follows the keys of the input, not the members, so a member that is not mentioned
    // keeps its value. Members are written in place as they are read: after a failure, those
    // already read stay changed.
    for (auto it = in.begin(); it != in.end(); ++it) {
      bool known = false, ok = true;
      boost::mp11::mp_for_each<Members>([&](auto d) {
        if (known || it.key() != d.name) return;
        known = true;
        using M = std::remove_cvref_t<decltype(v.*d.pointer)>;
        ok = Codec<M>::FromJson(v.*d.pointer, it.value(), ctx);
      });
      // An unknown key is an error, so a misspelt field name does not pass unnoticed.
      if (!known) return ctx.Fail("unknown field '" + it.key() + "'");
      if (!ok) {
        // Assigned directly because Fail would keep the old text. The prefixes build up a path
        // from the inside out: a bad third entry of a list field points reads "'points': [2]:
        // expected [x, y, z], got ...".
        ctx.error = "'" + it.key() + "': " + ctx.error;
        return false;
      }
    }
    return true;
  }
  static void Remap(T& v, const RemapTable& t) {
    boost::mp11::mp_for_each<Members>([&](auto d) {
      using M = std::remove_cvref_t<decltype(v.*d.pointer)>;
      // Members whose codec has no Remap are left out at compile time.
      if constexpr (detail::CodecRemaps<M>) Codec<M>::Remap(v.*d.pointer, t);
    });
  }
  static Cursor Member(T& v, std::string_view n) {
    Cursor c;
    boost::mp11::mp_for_each<Members>([&](auto d) {
      // The cursor points at the member inside v, so writing through it changes the record. An
      // unknown name leaves the cursor empty.
      if (!c && n == d.name) c = CursorTo(v.*d.pointer);
    });
    return c;
  }
};

// ---- Lists ----

template <class T>
struct Codec<std::vector<T>> {
  static std::string Name() { return "list of " + Codec<T>::Name(); }
  static void ToJson(const std::vector<T>& v, Json& out) {
    out = Json::array();
    for (const T& e : v) {
      Json j;
      Codec<T>::ToJson(e, j);
      out.push_back(std::move(j));
    }
  }
  static bool FromJson(std::vector<T>& v, const Json& in, ReadContext& ctx) {
    if (!detail::Expect(in.is_array(), in, "a list", ctx)) return false;
    // Read into a new list, so a failure leaves v as it was. The new elements start from T's
    // defaults: a field left out of a record in the list gets its default, not the value the old
    // element had.
    std::vector<T> result(in.size());
    for (std::size_t i = 0; i < in.size(); ++i)
      if (!Codec<T>::FromJson(result[i], in[i], ctx)) {
        ctx.error = "[" + std::to_string(i) + "]: " + ctx.error;
        return false;
      }
    v = std::move(result);
    return true;
  }
  // The constraint gives a list of plain values no Remap at all, which keeps its table entry null.
  static void Remap(std::vector<T>& v, const RemapTable& t)
    requires detail::CodecRemaps<T>
  {
    for (T& e : v) Codec<T>::Remap(e, t);
  }
  static std::size_t Count(std::vector<T>& v) { return v.size(); }
  // An index past the end gives an empty cursor instead of reading outside the list.
  static Cursor Element(std::vector<T>& v, std::size_t i) { return i < v.size() ? CursorTo(v[i]) : Cursor{}; }
};

template <class T, std::size_t N>
struct Codec<std::array<T, N>> {
  static std::string Name() { return "array of " + std::to_string(N) + " " + Codec<T>::Name(); }
  static void ToJson(const std::array<T, N>& v, Json& out) {
    out = Json::array();
    for (const T& e : v) {
      Json j;
      Codec<T>::ToJson(e, j);
      out.push_back(std::move(j));
    }
  }
  static bool FromJson(std::array<T, N>& v, const Json& in, ReadContext& ctx) {
    // A shorter list is allowed and leaves the remaining elements as they are; a longer one is
    // refused before any element is written.
    if (!detail::Expect(in.is_array() && in.size() <= N, in, "a list of at most the array's size", ctx))
      return false;
    // Unlike the vector reader, this writes in place: if element 2 fails, elements 0 and 1 already
    // hold their new values.
    for (std::size_t i = 0; i < in.size(); ++i)
      if (!Codec<T>::FromJson(v[i], in[i], ctx)) return false;
    return true;
  }
  static void Remap(std::array<T, N>& v, const RemapTable& t)
    requires detail::CodecRemaps<T>
  {
    for (T& e : v) Codec<T>::Remap(e, t);
  }
  // The size is part of the type, so the count is N however few elements were read.
  static std::size_t Count(std::array<T, N>&) { return N; }
  static Cursor Element(std::array<T, N>& v, std::size_t i) { return i < N ? CursorTo(v[i]) : Cursor{}; }
};

}  // namespace zs
