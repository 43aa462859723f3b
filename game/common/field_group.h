#pragma once
// Components with more fields than one reflection declaration holds (52)
// keep some of them in a plain described struct they derive from; this adds
// that struct's fields to the component's own, under their own names, so
// scene files and the console see one flat list.
//
//   struct WalkerTuning { float walkSpeed = 4; };
//   BOOST_DESCRIBE_STRUCT(WalkerTuning, (), (walkSpeed))
//   class FPSRigidBodyWalker : public zs::Behaviour, public WalkerTuning {
//     static void Reflect(zs::TypeInfo& t) { AddFieldGroup<FPSRigidBodyWalker, WalkerTuning>(t); }
//   };

#include "engine/scene/reflect.h"

namespace game {

template <class T, class Group>
  requires std::is_base_of_v<Group, T>
void AddFieldGroup(zs::TypeInfo& info) {
  namespace bd = boost::describe;
  boost::mp11::mp_for_each<bd::describe_members<Group, bd::mod_public>>([&](auto d) {
    using D = decltype(d);
    using M = std::remove_cvref_t<decltype(std::declval<Group&>().*D::pointer)>;
    info.fields.push_back({D::name, &zs::ValueTypeOf<M>(),
                           [](zs::Component& c) -> void* {
                             return &(static_cast<Group&>(static_cast<T&>(c)).*D::pointer);
                           },
                           nullptr, nullptr});
  });
}

}  // namespace game
