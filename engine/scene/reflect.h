#pragma once
// The one reflection declaration of a component type.
//
//   class level_handeling : public Behaviour {
//     ZS_COMPONENT(level_handeling)      // starts a public section
//     int i_level = 0;
//     void showString();
//     BOOST_DESCRIBE_CLASS(level_handeling, (), (i_level, showString), (), ())
//   };
//   ZS_REGISTER_COMPONENT(level_handeling)   // in the .cpp
//
// Public data members become fields, public static data members class-wide
// values, public member functions operations callable by name (not overloaded).
// List a reflected component base in the bases of BOOST_DESCRIBE_CLASS.
// An optional `static void Reflect(TypeInfo&)` adds computed properties (AddProperty below).

#include "engine/scene/type_info.h"
#include "engine/scene/value_type.h"

#include <boost/describe.hpp>
#include <boost/mp11.hpp>

#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#define ZS_COMPONENT(T)                                                              \
 public:                                                                             \
  static const ::zs::TypeInfo& StaticType();                                         \
  const ::zs::TypeInfo& type() const override { return StaticType(); }

#define ZS_REGISTER_COMPONENT(T)                                                     \
  const ::zs::TypeInfo& T::StaticType() {                                            \
    static const ::zs::TypeInfo info = ::zs::detail::BuildTypeInfo<T>(#T);           \
    return info;                                                                     \
  }                                                                                  \
  namespace {                                                                        \
  [[maybe_unused]] const bool zs_registered_##T = (::zs::TypeRegistry::Register(T::StaticType()), true); \
  }

namespace zs {

class GameObject;

// What an operation's result becomes; the run layer specialises it for routines.
template <class R>
struct OpReturn {
  static constexpr bool kIsRoutine = false;
  static Json Handle(Component&, R&& result) {
    Json out;
    if constexpr (std::is_pointer_v<R> && std::is_base_of_v<Object, std::remove_pointer_t<R>>)
      out = ObjectToJson(result);
    else
      Codec<std::remove_cvref_t<R>>::ToJson(result, out);
    return out;
  }
};

template <>
struct OpReturn<void> {
  static constexpr bool kIsRoutine = false;
};

namespace detail {

GameObject* ComponentOwner(Object* object);  // the object itself, or a component's object
Component* FindComponentOf(GameObject* go, const TypeInfo* type);

// The name of the operation being called by name, for routines started that way.
struct InvokingOp {
  explicit InvokingOp(const char* name) : previous(current) { current = name; }
  ~InvokingOp() { current = previous; }
  const char* previous;
  static inline const char* current = nullptr;
};

// Deferred so that GameObject need only be complete where an operation is registered.
template <class P, class G>
P* GetComponentOf(G* go) {
  return go->template GetComponent<P>();
}

template <class A>
bool ArgFromJson(A& out, const OpArg& arg, ReadContext& ctx) {
  if constexpr (std::is_pointer_v<A> && std::is_base_of_v<Object, std::remove_pointer_t<A>>) {
    using P = std::remove_pointer_t<A>;
    GameObject* go = arg.object ? ComponentOwner(arg.object) : (arg.json.is_null() ? nullptr : ctx.Resolve(arg.json));
    if (!go) {
      out = nullptr;
      return arg.json.is_null() && !arg.object;
    }
    if constexpr (std::is_same_v<P, GameObject>) {
      out = go;
    } else {
      if (arg.object)
        if (auto* direct = dynamic_cast<P*>(arg.object)) {
          out = direct;
          return true;
        }
      out = GetComponentOf<P>(go);
      if (!out) return ctx.Fail("the object has no component of the wanted type");
    }
    return true;
  } else {
    return Codec<A>::FromJson(out, arg.json, ctx);
  }
}

// What an argument is read into before the call borrows it: text views read into strings.
template <class A>
struct ArgValue {
  using type = std::remove_cvref_t<A>;
};
template <>
struct ArgValue<std::string_view> {
  using type = std::string;
};

template <class F>
struct OpCaller;

template <class C, class R, class Obj, class... A>
struct OpCallerImpl {
  static constexpr int kArity = sizeof...(A);
  using Result = R;
  template <auto Fn>
  static Json Call(Component& self, std::span<const OpArg> args, ReadContext& ctx) {
    if (args.size() != sizeof...(A)) {
      ctx.Fail("takes " + std::to_string(sizeof...(A)) + " argument(s), got " + std::to_string(args.size()));
      return nullptr;
    }
    std::tuple<typename ArgValue<std::remove_cvref_t<A>>::type...> values;
    bool ok = [&]<std::size_t... I>(std::index_sequence<I...>) {
      return (ArgFromJson(std::get<I>(values), args[I], ctx) && ...);
    }(std::index_sequence_for<A...>{});
    if (!ok) return nullptr;
    Obj& obj = static_cast<Obj&>(self);
    if constexpr (std::is_void_v<R>) {
      std::apply([&](auto&... v) { (obj.*Fn)(v...); }, values);
      return nullptr;
    } else {
      return OpReturn<R>::Handle(self, std::apply([&](auto&... v) -> R { return (obj.*Fn)(v...); }, values));
    }
  }
};

template <class C, class R, class... A>
struct OpCaller<R (C::*)(A...)> : OpCallerImpl<C, R, C, A...> {};
template <class C, class R, class... A>
struct OpCaller<R (C::*)(A...) const> : OpCallerImpl<C, R, const C, A...> {};

template <class M>
struct MemberClass;
template <class C, class R>
struct MemberClass<R (C::*)() const> {
  using type = C;
};

constexpr std::string_view ShortName(std::string_view qualified) {
  auto pos = qualified.rfind("::");
  return pos == std::string_view::npos ? qualified : qualified.substr(pos + 2);
}

// The public data members that B (T itself or a plain base of it) describes, as fields of T.
template <class T, class B>
void AddFieldsOf(TypeInfo& info) {
  namespace bd = boost::describe;
  boost::mp11::mp_for_each<bd::describe_members<B, bd::mod_public>>([&](auto d) {
    using D = decltype(d);
    using M = std::remove_cvref_t<decltype(std::declval<T&>().*D::pointer)>;
    info.fields.push_back({D::name, &ValueTypeOf<M>(),
                           [](Component& c) -> void* { return &(static_cast<T&>(c).*D::pointer); }, nullptr,
                           nullptr});
  });
}

template <class T>
TypeInfo BuildTypeInfo(std::string_view qualifiedName) {
  namespace bd = boost::describe;
  TypeInfo info;
  info.name = std::string(ShortName(qualifiedName));
  boost::mp11::mp_for_each<bd::describe_bases<T, bd::mod_any_access>>([&](auto b) {
    using B = typename decltype(b)::type;
    if constexpr (requires { B::StaticType(); })
      if (!info.base) info.base = &B::StaticType();
  });
  if constexpr (requires { T::kExecutionOrder; }) info.executionOrder = T::kExecutionOrder;
  info.hasFixedUpdate = !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
  info.hasUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
  info.hasLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
  if constexpr (!std::is_abstract_v<T>) info.create = []() -> Component* { return new T(); };

  // Fields of plain described bases first (one describe list holds at most 52 names, so a
  // component with more fields keeps groups of them in such bases), then its own.
  boost::mp11::mp_for_each<bd::describe_bases<T, bd::mod_public>>([&](auto b) {
    using B = typename decltype(b)::type;
    if constexpr (!requires { B::StaticType(); }) AddFieldsOf<T, B>(info);
  });
  AddFieldsOf<T, T>(info);
  boost::mp11::mp_for_each<bd::describe_members<T, bd::mod_public | bd::mod_static>>([&](auto d) {
    using D = decltype(d);
    using M = std::remove_cvref_t<decltype(*D::pointer)>;
    info.statics.push_back({D::name, &ValueTypeOf<M>(), const_cast<void*>(static_cast<const void*>(D::pointer))});
  });
  boost::mp11::mp_for_each<bd::describe_members<T, bd::mod_public | bd::mod_function>>([&](auto d) {
    using D = decltype(d);
    using Caller = OpCaller<std::remove_cv_t<decltype(D::pointer)>>;
    OpInfo op;
    op.name = D::name;
    op.arity = Caller::kArity;
    op.isRoutine = OpReturn<typename Caller::Result>::kIsRoutine;
    op.invoke = [](Component& c, std::span<const OpArg> args, ReadContext& ctx) -> Json {
      InvokingOp scope(D::name);
      return Caller::template Call<D::pointer>(c, args, ctx);
    };
    info.ops.push_back(std::move(op));
  });
  if constexpr (requires(TypeInfo& t) { T::Reflect(t); }) T::Reflect(info);
  return info;
}

}  // namespace detail

// Adds a computed property for scene files, copies and the console, read
// through a const getter and, when given, written through a setter:
//   static void Reflect(TypeInfo& t) { AddProperty<&Image::fillAmount, &Image::set_fillAmount>(t, "fillAmount"); }
template <auto Get, auto Set = nullptr>
void AddProperty(TypeInfo& info, std::string name) {
  using Getter = decltype(Get);
  using C = typename detail::MemberClass<Getter>::type;
  using V = std::remove_cvref_t<std::invoke_result_t<Getter, const C&>>;
  FieldInfo f;
  f.name = std::move(name);
  f.type = &ValueTypeOf<V>();
  f.get = [](const Component& c) {
    Json out;
    Codec<V>::ToJson((static_cast<const C&>(c).*Get)(), out);
    return out;
  };
  if constexpr (!std::is_null_pointer_v<decltype(Set)>)
    f.set = [](Component& c, const Json& in, ReadContext& ctx) {
      V value{};
      if (!Codec<V>::FromJson(value, in, ctx)) return false;
      (static_cast<C&>(c).*Set)(value);
      return true;
    };
  info.fields.push_back(std::move(f));
}

}  // namespace zs
