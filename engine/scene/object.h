#pragma once
// Every scene object and component is an Object with a generation-checked id.
// Ref<T> is the weak handle game code keeps across frames: once the target
// has been removed (at the end of the frame of its Destroy), the handle reads
// as null. Nothing keeps a raw pointer to another object across frames.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace zs {

struct ObjectId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0 only in the null id
  friend bool operator==(ObjectId, ObjectId) = default;
};

class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  ObjectId id() const { return id_; }
  // The live object behind an id, or null once it has been removed.
  static Object* Resolve(ObjectId id);
  // Number of live objects (tests and leak checks).
  static std::size_t LiveCount();

 protected:
  Object();

 private:
  ObjectId id_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  Ref(T* target) : id_(target ? static_cast<const Object*>(target)->id() : ObjectId{}) {}  // NOLINT
  Ref(T& target) : id_(static_cast<const Object&>(target).id()) {}  // NOLINT
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : Ref(other.get()) {}  // NOLINT

  T* get() const { return static_cast<T*>(Object::Resolve(id_)); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  ObjectId id() const { return id_; }
  void reset() { id_ = {}; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  ObjectId id_;
};

}  // namespace zs
