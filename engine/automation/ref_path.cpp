/*
 * Walks a textual reference such as Door.child[0].position from left to right and leaves a
 * RefTarget that says where it ended: an object, a component, a cursor into live data, a plain
 * value, or something missing. Root chooses the start, then Evaluate hands each '/', '.' or '[' to
 * a step function, which replaces the target through the Set helpers. Targets that can be written
 * or read again carry closures for it. These hold raw pointers, so a target must be used before
 * its object can go away, and evaluated anew after frames have run. ResolveObjectRef is a shorter
 * route for operation arguments, which name just an object.
 */
#include "engine/automation/ref_path.h"

#include "engine/core/time.h"
#include "engine/platform/player_prefs.h"
#include "engine/scene/object_path.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/world.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cctype>
#include <vector>

namespace zs {
namespace {

// The cast is needed because isalnum is undefined for negative char values. A name with any other
// character, such as a space or a slash, has to be quoted in a reference.
bool IsIdent(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

bool ParseIndex(std::string_view digits, std::size_t& out) {
  // from_chars reports an empty text and an overflow through ec. The test of end refuses
  // leftovers, as in "12a".
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
  return ec == std::errc() && end == digits.data() + digits.size();
}

// A read position over the text, which it does not own: the text must outlive the parser. The
// position must not pass the end, because startsWith takes a substr from it, which would throw.
class Parser {
 public:
  explicit Parser(std::string_view s) : s_(s) {}
  bool done() const { return i_ >= s_.size(); }
  // The end reads as a zero character, so eat can test for a delimiter without a bounds check of
  // its own.
  char peek() const { return done() ? '\0' : s_[i_]; }
  bool eat(char c) {
    if (peek() != c) return false;
    ++i_;
    return true;
  }
  bool startsWith(std::string_view p) const { return s_.substr(i_).starts_with(p); }
  // Has no bounds check: call it only for characters that startsWith has just matched.
  void skip(std::size_t n) { i_ += n; }
  // May return an empty string without moving, which callers have to treat as an error.
  std::string ident() {
    std::size_t b = i_;
    while (!done() && IsIdent(s_[i_])) ++i_;
    return std::string(s_.substr(b, i_ - b));
  }
  bool quoted(std::string& out) {
    if (!eat('"')) return false;
    while (!done() && s_[i_] != '"') {
      // A backslash makes the next character literal: \" gives a quote, and \n gives the letter n,
      // not a line break. A backslash at the very end is kept as itself.
      if (s_[i_] == '\\' && i_ + 1 < s_.size()) ++i_;
      out += s_[i_++];
    }
    return eat('"');
  }
  // Digits that fit an index; false for none, or for a number past any index.
  bool number(std::size_t& out) {
    std::size_t b = i_;
    while (!done() && std::isdigit(static_cast<unsigned char>(s_[i_]))) ++i_;
    return b != i_ && ParseIndex(s_.substr(b, i_ - b), out);
  }

 private:
  std::string_view s_;
  std::size_t i_ = 0;
};

void FindObjects(const std::function<bool(GameObject&)>& match, std::vector<GameObject*>& out) {
  // The callback returns false even for a match, so the search goes on through all objects. The
  // order of the visit is the order that #N counts in.
  World::Current().FindFirst([&](GameObject& go) {
    if (match(go)) out.push_back(&go);
    return false;
  });
}

void MatchByNameOrPath(std::string_view nameOrPath, std::vector<GameObject*>& out) {
  // A text with a slash must equal the whole path of an object. One without it matches the name at
  // any depth, so several objects may match.
  if (nameOrPath.find('/') == std::string_view::npos)
    FindObjects([&](GameObject& go) { return go.name == nameOrPath; }, out);
  else
    FindObjects([&](GameObject& go) { return PathOf(go) == nameOrPath; }, out);
}

// An unknown type is an error, while a known type that no object has is a success that adds
// nothing to out.
bool MatchByType(std::string_view typeName, std::vector<GameObject*>& out, std::string& error) {
  const TypeInfo* type = TypeRegistry::Find(typeName);
  if (!type) {
    error = "unknown component type '" + std::string(typeName) + "'";
    return false;
  }
  FindObjects([&](GameObject& go) { return go.GetComponent(*type) != nullptr; }, out);
  return true;
}

// Starting from a fresh target drops the closures, value and operation of the previous step. A
// null object is recorded as missing instead of failing, so that ".exists" can still answer false.
void SetObject(RefTarget& t, GameObject* go) {
  t = RefTarget{};
  t.object = go;
  t.missing = go ? RefTarget::Missing::No : RefTarget::Missing::Object;
}

void SetComponent(RefTarget& t, Component* c) {
  t = RefTarget{};
  t.component = c;
  t.missing = c ? RefTarget::Missing::No : RefTarget::Missing::Component;
}

// The value is taken by value on purpose: callers pass parts of t's own value, which the reset
// below would destroy before they were stored.
void SetValue(RefTarget& t, Json v, std::function<bool(const Json&, ReadContext&)> assign = {},
              std::function<Json()> reread = {}) {
  t = RefTarget{};
  t.value = std::move(v);
  t.assign = std::move(assign);
  t.reread = std::move(reread);
}

// A cursor that holds a reference continues at what it refers to.
void SetCursor(RefTarget& t, Cursor c) {
  if (c.type->target) {
    Object* o = c.type->target(c.data);
    // The cursor to the slot itself is kept, so a set changes which object the slot refers to,
    // while further steps go on into that object.
    Cursor keep = c;
    auto assign = [keep](const Json& v, ReadContext& ctx) { return keep.type->fromJson(keep.data, v, ctx); };
    if (auto* go = dynamic_cast<GameObject*>(o))
      SetObject(t, go);
    else if (auto* comp = dynamic_cast<Component*>(o))
      SetComponent(t, comp);
    else
      SetObject(t, nullptr);
    // The closures are added last because SetObject and SetComponent reset the whole target.
    t.assign = assign;
    t.reread = [keep] {
      Json j;
      keep.type->toJson(keep.data, j);
      return j;
    };
    return;
  }
  t = RefTarget{};
  t.data = c;
  // No reread is needed here: ToJson reads through the cursor and so sees the current data.
  t.assign = [c](const Json& v, ReadContext& ctx) { return c.type->fromJson(c.data, v, ctx); };
}

// A value read through `get` and written through `apply`, which may refuse
// it (false, with the context's error set).
template <class Get, class Apply>
void SetProperty(RefTarget& t, Get get, Apply apply) {
  using T = std::decay_t<decltype(get())>;
  auto read = [get] {
    Json j;
    Codec<T>::ToJson(get(), j);
    return j;
  };
  SetValue(
      t, read(),
      [apply](const Json& v, ReadContext& c) {
        T value{};
        // The value is converted into a local first, and apply runs only when that succeeded, so a
        // value of the wrong type changes nothing.
        return Codec<T>::FromJson(value, v, c) && apply(value, c);
      },
      read);
}

// Writes that take any value of their type.
template <class F>
auto Always(F f) {
  // Wraps a plain setter in the signature that SetProperty expects and reports success each time.
  return [f](const auto& v, ReadContext&) {
    f(v);
    return true;
  };
}

bool ObjectStep(RefTarget& t, const std::string& step, Parser& p, std::string& error) {
  GameObject* go = t.object;
  // Handled before the null check: this is the one step that a missing object can answer.
  if (step == "exists") {
    SetValue(t, go != nullptr);
    return true;
  }
  if (!go) return error = "no object to take '" + step + "' of", false;
  if (step == "name") {
    SetProperty(t, [go] { return go->name; }, Always([go](const std::string& v) { go->name = v; }));
  } else if (step == "active") {
    SetProperty(t, [go] { return go->activeSelf(); }, Always([go](bool v) { go->SetActive(v); }));
  } else if (step == "activeInHierarchy") {
    // Set without an assign function, so it is read-only: it depends on the parents too. Use
    // active to change the object's own state.
    SetValue(t, go->activeInHierarchy());
  } else if (step == "tag") {
    SetProperty(t, [go] { return go->tag; }, Always([go](const std::string& v) { go->tag = v; }));
  } else if (step == "layer") {
    // The range is checked before the object is touched: 31 is stored, 32 fails with a message.
    SetProperty(t, [go] { return go->layer(); }, [go](int v, ReadContext& c) {
      if (v < 0 || v > 31) return c.Fail("a layer is 0 to 31, not " + std::to_string(v));
      go->set_layer(v);
      return true;
    });
  } else if (step == "position") {
    SetProperty(t, [go] { return go->transform().position(); },
                Always([go](Vector3 v) { go->transform().set_position(v); }));
  } else if (step == "eulerAngles") {
    SetProperty(t, [go] { return go->transform().eulerAngles(); },
                Always([go](Vector3 v) { go->transform().set_eulerAngles(v); }));
  } else if (step == "childCount") {
    SetValue(t, go->transform().childCount());
  } else if (step == "child") {
    std::size_t i;
    // This step reads its own brackets from the parser, so they do not reach IndexStep.
    if (!p.eat('[') || !p.number(i) || !p.eat(']')) return error = "expected child[I]", false;
    // The index is compared as size_t before it is narrowed to int, so a huge number cannot wrap.
    // Past the last child the result is a missing object, not an error: with 2 children,
    // child[2].exists is false.
    Transform* c = i < static_cast<std::size_t>(go->transform().childCount())
                       ? go->transform().GetChild(static_cast<int>(i))
                       : nullptr;
    SetObject(t, c ? &c->gameObject() : nullptr);
  } else if (step == "parent") {
    Transform* par = go->transform().parent();
    // An object at the top has no parent, which also gives a missing object.
    SetObject(t, par ? &par->gameObject() : nullptr);
  } else {
    error = "objects have no '" + step + "'";
    return false;
  }
  return true;
}

bool ComponentStep(RefTarget& t, const std::string& step, bool last, bool forCall, std::string& error) {
  Component* c = t.component;
  if (!c) return error = "no component to take '" + step + "' of", false;
  // enabled and gameObject are tested before operations and fields, so they hide any of the same
  // name.
  if (step == "enabled") {
    SetProperty(t, [c] { return c->enabled(); }, Always([c](bool v) { c->set_enabled(v); }));
    return true;
  }
  if (step == "gameObject") {
    SetObject(t, &c->gameObject());
    return true;
  }
  // Just the last step of a call is looked up as an operation. The target is not reset here,
  // because the caller needs its component to invoke the operation on.
  if (last && forCall) {
    if (const OpInfo* op = c->type().FindOp(step)) {
      t.op = op;
      return true;
    }
    error = c->type().name + " has no operation '" + step + "'";
    return false;
  }
  const FieldInfo* f = c->type().FindField(step);
  if (!f) {
    error = c->type().name + " has no field '" + step + "'";
    return false;
  }
  // A field with an address becomes a cursor, which later steps can enter and write through. Other
  // fields go through their getter, and later steps then see a copy.
  if (f->address) {
    SetCursor(t, Cursor{f->address(*c), f->type});
  } else {
    auto getter = f->get;
    auto setter = f->set;
    auto read = [c, getter] { return getter ? getter(*c) : Json(); };
    SetValue(t, read(),
             setter ? std::function<bool(const Json&, ReadContext&)>(
                          [c, setter](const Json& j, ReadContext& ctx) { return setter(*c, j, ctx); })
                    : std::function<bool(const Json&, ReadContext&)>{},
             read);
  }
  return true;
}

bool ValueStep(RefTarget& t, const std::string& step, std::string& error) {
  if (t.data) {
    Cursor c = t.data;
    // For a type that can be counted, count is tested first and hides a member of that name.
    if (step == "count" && c.type->count) {
      SetValue(t, c.type->count(c.data));
      return true;
    }
    if (c.type->member) {
      Cursor m = c.type->member(c.data, step);
      if (m) {
        SetCursor(t, m);
        return true;
      }
    }
    error = "a " + c.type->name() + " has no '" + step + "'";
    return false;
  }
  if (t.value) {
    const Json& v = *t.value;
    static const char* kNames[] = {"x", "y", "z", "r", "g", "b", "a"};
    static const int kIndex[] = {0, 1, 2, 0, 1, 2, 3};
    if (step == "count" && v.is_array()) {
      SetValue(t, v.size());
      return true;
    }
    // The letters are names for list positions. For [1, 2, 3], both y and g give 2, and a is
    // refused because it needs a fourth element. The result has no assign function, so a single
    // part can be read but not set.
    for (int i = 0; i < 7; ++i)
      if (step == kNames[i] && v.is_array() && static_cast<int>(v.size()) > kIndex[i]) {
        SetValue(t, v[static_cast<std::size_t>(kIndex[i])]);
        return true;
      }
    error = "the value has no '" + step + "'";
    return false;
  }
  error = "nothing to take '" + step + "' of";
  return false;
}

bool IndexStep(RefTarget& t, std::size_t i, std::string& error) {
  if (t.data && t.data.type->element) {
    Cursor e = t.data.type->element(t.data.data, i);
    // An index past the end reads as null instead of failing, for live lists and plain ones alike:
    // with 2 elements, [2] gives null.
    if (!e) {
      SetValue(t, nullptr);
      return true;
    }
    SetCursor(t, e);
    return true;
  }
  if (t.value && t.value->is_array()) {
    SetValue(t, i < t.value->size() ? (*t.value)[i] : Json());
    return true;
  }
  // Tells a missing object or component apart from a target that exists but is not a list.
  if (t.missing != RefTarget::Missing::No) return error = "nothing to index", false;
  error = "only lists can be indexed";
  return false;
}

bool Root(Parser& p, RefTarget& t, std::string& error) {
  std::vector<GameObject*> matches;
  bool isObject = false;
  if (p.peek() == '"') {
    std::string name;
    if (!p.quoted(name)) return error = "unclosed quote", false;
    MatchByNameOrPath(name, matches);
    isObject = true;
  } else if (p.eat('@')) {
    std::string type = p.ident();
    if (type.empty()) return error = "expected a type after @", false;
    if (!MatchByType(type, matches, error)) return false;
    isObject = true;
  } else {
    std::string word = p.ident();
    if (word.empty()) return error = "expected a reference", false;
    // Type::name reads a class-wide value. It must be tested before the built-in words and object
    // names, which would leave the colons unread.
    if (p.startsWith("::")) {
      p.skip(2);
      std::string name = p.ident();
      const TypeInfo* type = TypeRegistry::Find(word);
      const StaticInfo* s = type ? type->FindStatic(name) : nullptr;
      if (!s) return error = "no class-wide value " + word + "::" + name, false;
      SetCursor(t, Cursor{s->address, s->type});
      return true;
    }
    TimeState& ts = MutableTimeState();
    // The built-in words win over objects: an object called time can be reached only in quotes.
    if (word == "scene") {
      SetValue(t, SceneManager::ActiveSceneName());
    } else if (word == "time") {
      SetValue(t, ts.time);
    } else if (word == "timeScale") {
      SetProperty(t, [&ts] { return ts.timeScale; }, [](float v, ReadContext& c) {
        // Written as a negated range so that a NaN, for which each comparison is false, is refused
        // as well.
        if (!(v >= 0 && v <= Time::kMaxTimeScale))
          return c.Fail(fmt::format("timeScale is 0 to {}, not {}", Time::kMaxTimeScale, v));
        Time::set_timeScale(v);
        return true;
      });
    } else if (word == "fixedDeltaTime") {
      SetProperty(t, [&ts] { return ts.fixedDeltaTime; }, [](float v, ReadContext& c) {
        if (!(v >= Time::kMinFixedDeltaTime && v <= Time::kMaxFixedDeltaTime))
          return c.Fail(fmt::format("fixedDeltaTime is {} to {} s, not {}", Time::kMinFixedDeltaTime,
                                    Time::kMaxFixedDeltaTime, v));
        Time::set_fixedDeltaTime(v);
        return true;
      });
    } else if (word == "realtime") {
      SetValue(t, ts.realtimeSinceStartup);
    } else if (word == "frame") {
      SetValue(t, ts.frameCount);
    } else if (word == "prefs") {
      std::string key;
      // The key must be in quotes. The value gets no assign function, so a preference is changed
      // with the prefs command.
      if (!p.eat('[') || !p.quoted(key) || !p.eat(']')) return error = "expected prefs[\"KEY\"]", false;
      const PrefStore::Value* v = PlayerPrefs::Find(key);
      SetValue(t, v ? std::visit([](const auto& x) { return Json(x); }, *v) : Json(nullptr));
    } else {
      MatchByNameOrPath(word, matches);  // a bare object name
      isObject = true;
    }
  }
  // Values return here, so #N is read just after an object name or a type.
  if (!isObject) return true;
  std::size_t n = 0;
  if (p.eat('#') && !p.number(n)) return error = "expected an index after #", false;
  // Without #N the first match is taken. @Enemy#2 is the third object with that component. Too few
  // matches give a missing object and no error, so a reference can ask whether it exists.
  SetObject(t, n < matches.size() ? matches[n] : nullptr);
  return true;
}

}  // namespace

Json RefTarget::ToJson() const {
  // reread comes first because the stored value is a snapshot from the evaluation. A missing
  // target passes all the tests and gives null.
  if (reread) return reread();
  if (value) return *value;
  if (data) {
    Json j;
    data.type->toJson(data.data, j);
    return j;
  }
  if (component) return ObjectToJson(component);
  if (object) return ObjectToJson(object);
  return nullptr;
}

namespace {

bool Evaluate(std::string_view ref, RefTarget& out, std::string& error, bool forCall) {
  Parser p(ref);
  out = RefTarget{};
  if (!Root(p, out, error)) return false;
  // Each round consumes at least its delimiter or returns, so the loop ends.
  while (!p.done()) {
    if (p.eat('/')) {
      std::string typeName = p.ident();
      const TypeInfo* type = TypeRegistry::Find(typeName);
      if (!type) return error = "unknown component type '" + typeName + "'", false;
      // From a component, '/' goes to another component of the same object.
      GameObject* go = out.object ? out.object : (out.component ? &out.component->gameObject() : nullptr);
      if (!go && out.missing != RefTarget::Missing::No) return error = "no object to take /" + typeName + " of", false;
      if (!go) return error = "only objects and components have components", false;
      // A component that the object lacks is recorded as missing. The reference itself still
      // reads, as null, and a further '.' step fails.
      SetComponent(out, go->GetComponent(*type));
    } else if (p.eat('.')) {
      std::string step = p.ident();
      if (step.empty()) return error = "expected a name after '.'", false;
      // Must be taken after the name is read and before the step runs: it tells whether this name
      // ends the reference.
      bool last = p.done();
      bool ok;
      // Missing targets go to the function of their kind, which answers exists or gives the
      // fitting error.
      if (out.object || out.missingObject())
        ok = ObjectStep(out, step, p, error);
      else if (out.component || out.missingComponent())
        ok = ComponentStep(out, step, last, forCall, error);
      else
        ok = ValueStep(out, step, error);
      if (!ok) return false;
    } else if (p.eat('[')) {
      std::size_t i;
      if (!p.number(i) || !p.eat(']')) return error = "expected [INDEX]", false;
      if (!IndexStep(out, i, error)) return false;
    } else {
      return error = "unexpected '" + std::string(1, p.peek()) + "' in the reference", false;
    }
  }
  return true;
}

}  // namespace

bool EvaluateRef(std::string_view ref, RefTarget& out, std::string& error, bool forCall) {
  if (Evaluate(ref, out, error, forCall)) return true;
  // The full reference is put in front, so the message shows which one failed.
  error = std::string(ref) + ": " + (error.empty() ? "bad reference" : error);
  return false;
}

GameObject* ResolveObjectRef(std::string_view ref, std::string& error) {
  std::vector<GameObject*> matches;
  std::string_view base = ref;
  std::size_t n = 0;
  // '#' starts an index only when all that follows the last one is digits: Slot#3 is the fourth
  // match for Slot, while Slot#b is a name as a whole.
  if (auto hash = ref.rfind('#'); hash != std::string_view::npos && hash + 1 < ref.size() &&
                                    std::all_of(ref.begin() + static_cast<long>(hash) + 1, ref.end(),
                                                [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
    base = ref.substr(0, hash);
    if (!ParseIndex(ref.substr(hash + 1), n)) {
      error = "no object " + std::string(ref);
      return nullptr;
    }
  }
  // The name is used without quotes and may contain spaces. No '.' or '[' steps are followed here.
  if (base.starts_with('@')) {
    if (!MatchByType(base.substr(1), matches, error)) return nullptr;
  } else {
    MatchByNameOrPath(base, matches);
  }
  // Unlike in EvaluateRef, too few matches are an error, since the caller needs a real object.
  if (n >= matches.size()) {
    error = "no object " + std::string(ref);
    return nullptr;
  }
  return matches[n];
}

ReadContext ConsoleReadContext() {
  ReadContext ctx;
  // Lets operations and setters turn a string argument into an object. Other JSON types are
  // refused with a message that shows the value.
  ctx.resolver = [](void*, const Json& ref, std::string& err) -> GameObject* {
    if (!ref.is_string()) {
      err = "an object argument must be a string, got " + ref.dump();
      return nullptr;
    }
    return ResolveObjectRef(ref.get<std::string>(), err);
  };
  return ctx;
}

}  // namespace zs
