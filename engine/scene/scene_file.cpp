/*
 * Turns a parsed scene or template document into dormant game objects in two passes. BuildObjects
 * runs a Builder, which first creates the objects with their properties and components while
 * queuing component fields, then applies the queue, so that a field can refer to an object listed
 * further down. A template placed in the file is either built in place by a nested Builder or
 * copied from the one Prefabs::Get caches. Both routes hold a TemplateInProgress while a template
 * file is being built, which stops a template that contains itself. The first error ends the
 * build, and BuildObjects then removes the roots made so far.
 */
#include "engine/scene/scene_file.h"

#include "engine/core/assets.h"
#include "engine/core/bounded_input.h"
#include "engine/core/log.h"
#include "engine/scene/object_path.h"
#include "engine/scene/world.h"

#include <algorithm>
#include <cstdint>
#include <map>

namespace zs {
namespace {

// The parsed file of template NAME, checked to hold one object; false (with a
// logged error) when it cannot be read or is malformed.
bool ReadTemplateFile(std::string_view name, Json& doc, std::string& file) {
  // The path is handed back through `file` so that the caller can name it in errors found later,
  // while building. For "zombie" the asset is prefabs/zombie.json.
  file = Assets::PathOf("prefabs/" + std::string(name) + ".json");
  std::string error;
  if (!ReadJsonFile(file, doc, error)) {
    Log::Errorf("template '{}': {}", name, error);
    return false;
  }
  // The order of the tests matters: `doc` is not const, so [] on a missing key would add a null
  // member. The exact count of one is what lets callers take front() of the built roots.
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array() || doc["objects"].size() != 1) {
    Log::Errorf("template '{}': {}: a template file holds exactly one object", name, file);
    return false;
  }
  return true;
}

// Marks a template as being built while it lives, so that one naming itself is refused.
class TemplateInProgress {
 public:
  explicit TemplateInProgress(std::string_view name) {
    // The search covers the whole stack, so a longer loop is caught too: if a holds b and b holds
    // a, the list is [a, b] when a comes up again. A refused guard keeps entered_ false and so
    // leaves the outer guard's entry alone.
    if (std::find(names().begin(), names().end(), name) != names().end()) {
      Log::Errorf("template '{}' refers to itself", name);
      return;
    }
    names().emplace_back(name);
    entered_ = true;
  }
  ~TemplateInProgress() {
    // Guards are local variables and end in the reverse order of their creation, so the last name
    // is this guard's own. Copying is deleted because a copy would pop a second name.
    if (entered_) names().pop_back();
  }
  TemplateInProgress(const TemplateInProgress&) = delete;
  TemplateInProgress& operator=(const TemplateInProgress&) = delete;
  // False when the template was being built already.
  bool entered() const { return entered_; }

 private:
  bool entered_ = false;
  // One list shared by Prefabs::Get and Builder::BuildTemplateInPlace, so a loop that passes
  // through both is still seen.
  static std::vector<std::string>& names() {
    static std::vector<std::string> building;
    return building;
  }
};

// How often each template is placed as an object of the file ({"prefab": NAME}).
void CountTemplateUses(const Json& objects, std::map<std::string, int, std::less<>>& uses) {
  // Returns quietly on a wrong shape, as do the checks below: BuildObject reports such errors
  // later, with the path of the object.
  if (!objects.is_array()) return;
  for (const Json& obj : objects) {
    if (!obj.is_object()) continue;
    // Only placements count here. References inside component fields and the contents of the
    // template files themselves are not looked at.
    if (auto it = obj.find("prefab"); it != obj.end() && it->is_string()) ++uses[it->get_ref<const std::string&>()];
    if (auto it = obj.find("children"); it != obj.end()) CountTemplateUses(*it, uses);
  }
}

// Component fields waiting for the second pass. `fields` points into the JSON document, which
// therefore has to stay alive and unchanged until Build returns; objectPath is kept for error
// messages.
struct PendingFields {
  Component* component;
  const Json* fields;
  std::string objectPath;
};

// Builds one document and serves for a single Build call, since roots, queue, use counts and error
// pile up in its members. A template built in place gets a Builder of its own, so its references
// are looked up among its own roots and not those of the outer file.
class Builder {
 public:
  Builder(std::string file, bool asTemplates) : file_(std::move(file)), templates_(asTemplates) {}

  // The file's objects, as roots or below `parent`.
  bool Build(const Json& doc, std::vector<GameObject*>& roots, Transform* parent = nullptr) {
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
      return Fail("", "the file needs a list \"objects\"");
    // The scope lasts until Build returns and so covers the second pass as well as the creation of
    // objects.
    World::BuildScope scope(World::Current());
    CountTemplateUses(doc["objects"], templateUses_);
    for (const Json& obj : doc["objects"]) {
      bool ok = BuildObject(obj, parent, "") != nullptr;
      roots = roots_;  // a root that failed half-way is handed back too, to be removed
      if (!ok) return false;
    }
    // Entries run in the order they were queued. If two of them set the same field of a component,
    // the later one wins.
    for (const PendingFields& p : pending_)
      if (!ApplyFields(*p.component, *p.fields, p.objectPath)) return false;
    return true;
  }

  std::string error;

 private:
  bool Fail(const std::string& object, const std::string& message) {
    // Keeps the first error, which is the most precise one: a caller further up may fail again
    // with a vaguer message. A result reads like "FILE: object 'Canvas/Panel': MESSAGE".
    if (error.empty()) error = file_ + (object.empty() ? "" : ": object '" + object + "'") + ": " + message;
    return false;
  }

  // The member `key` of a JSON object, or null: one look-up where contains() and [] take two.
  static const Json* Member(const Json& obj, const char* key) {
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
  }

  // A member that must be a string when present; another type is an error, not a throw.
  bool ReadString(const Json& obj, const char* key, std::string& out, const std::string& path) {
    // `out` is left alone when the key is missing, so it keeps the caller's default.
    // BuildPrefabInstance relies on this to keep the template's name.
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!it->is_string()) return Fail(path, std::string("\"") + key + "\" must be a string");
    out = it->get<std::string>();
    return true;
  }

  // Creates one object and, by recursion, its children, depth first. Null means failure with the
  // error already set; what was made up to then stays in the world until the caller of Build
  // removes the roots. An empty parentPath marks a root of the file, even when `parent` is not
  // null, as for a template built in place.
  GameObject* BuildObject(const Json& obj, Transform* parent, const std::string& parentPath) {
    if (!obj.is_object()) {
      Fail(parentPath, "an object entry must be a JSON object");
      return nullptr;
    }
    std::string name;
    if (!ReadString(obj, "name", name, parentPath)) return nullptr;
    // Comes before the check for an empty name, because a placed template may leave out "name" and
    // take the template's.
    if (obj.contains("prefab")) return BuildPrefabInstance(obj, parent, parentPath);
    if (name.empty()) {
      Fail(parentPath, "an object needs a \"name\"");
      return nullptr;
    }
    std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    GameObject& go = World::Current().CreateDormant(name, parent, templates_);
    // Recorded before anything else can fail, so that a half-built root is among those removed
    // after an error.
    if (parentPath.empty()) roots_.push_back(&go);
    if (!ApplyObjectProperties(go, obj, path)) return nullptr;
    if (const Json* components = Member(obj, "components")) {
      if (!components->is_array()) {
        Fail(path, "\"components\" must be a list");
        return nullptr;
      }
      for (const Json& cj : *components)
        if (!AddComponent(go, cj, path)) return nullptr;
    }
    if (const Json* children = Member(obj, "children")) {
      if (!children->is_array()) {
        Fail(path, "\"children\" must be a list");
        return nullptr;
      }
      for (const Json& child : *children)
        if (!BuildObject(child, &go.transform(), path)) return nullptr;
    }
    return &go;
  }

  // Places a template and then lays the entry's own values over it: name, properties, and finally
  // overrides. The template keeps whatever the entry does not mention. "components" and "children"
  // in such an entry are not read.
  GameObject* BuildPrefabInstance(const Json& obj, Transform* parent, const std::string& parentPath) {
    std::string prefab = obj["prefab"].is_string() ? obj["prefab"].get<std::string>() : "";
    // With one "zombie" entry in the file and the template not loaded, it is built in place. With
    // two entries, both are copied from the cached template, whose file is read once.
    GameObject* made = UsedOnce(prefab) ? BuildTemplateInPlace(prefab, parent) : CopyTemplate(prefab, parent);
    if (!made) {
      // The cause was logged where the template failed; this error adds which file and parent
      // object asked for it.
      Fail(parentPath, "unknown template '" + prefab + "'");
      return nullptr;
    }
    // As in BuildObject, recorded before the steps that can fail.
    if (parentPath.empty()) roots_.push_back(made);
    GameObject& go = *made;
    if (!ReadString(obj, "name", go.name, parentPath)) return nullptr;
    std::string path = parentPath.empty() ? go.name : parentPath + "/" + go.name;
    if (!ApplyObjectProperties(go, obj, path)) return nullptr;
    if (obj.contains("overrides")) {
      if (!obj["overrides"].is_array()) {
        Fail(path, "\"overrides\" must be a list");
        return nullptr;
      }
      for (const Json& o : obj["overrides"]) {
        std::string sub, typeName;
        if (!o.is_object()) return Fail(path, "an override must be a JSON object"), nullptr;
        if (!ReadString(o, "path", sub, path) || !ReadString(o, "type", typeName, path)) return nullptr;
        // "path" is relative to the placed object and does not include its name; without a path
        // the override is for that object itself.
        Transform* t = sub.empty() ? &go.transform() : go.transform().Find(sub);
        const TypeInfo* type = TypeRegistry::Find(typeName);
        // An unknown path, an unknown type and a component the object lacks all end as null here
        // and share one error message.
        Component* c = t && type ? t->gameObject().GetComponent(*type) : nullptr;
        if (!c || !o.contains("fields")) {
          Fail(path, "override of '" + sub + "' " + typeName + " names no component of the template");
          return nullptr;
        }
        // This joins the queue of the outer file. The fields of a template built in place were
        // applied before its inner Build returned, so an override such as hitPoints 80 replaces
        // the template's value. References in an override are looked up in the outer file.
        pending_.push_back({c, &o["fields"], sub.empty() ? path : path + "/" + sub});
      }
    }
    return &go;
  }

  // A template named once in this file and not loaded yet is built from its
  // file straight where it goes: building it apart and copying it costs twice.
  bool UsedOnce(std::string_view prefab) const {
    // The map's std::less<> allows a look-up by string_view without making a std::string.
    auto it = templateUses_.find(prefab);
    return it != templateUses_.end() && it->second == 1 && !Prefabs::Loaded(prefab);
  }

  static GameObject* CopyTemplate(std::string_view prefab, Transform* parent) {
    GameObject* tmpl = Prefabs::Get(prefab);
    if (!tmpl) return nullptr;
    GameObject& copy = World::Current().Copy(*tmpl, parent);
    // The path of the instance, and the references that go through it, start from the template's
    // own name unless the entry gives another.
    copy.name = tmpl->name;
    return &copy;
  }

  // The template's object built below `parent`; null (with the error logged, as
  // Prefabs::Get does) when its file is faulty, leaving nothing behind.
  GameObject* BuildTemplateInPlace(std::string_view prefab, Transform* parent) {
    TemplateInProgress guard(prefab);
    Json doc;
    std::string file;
    if (!guard.entered() || !ReadTemplateFile(prefab, doc, file)) return nullptr;
    // Passing templates_ on creates these objects with the same flag as the rest of the file. The
    // local `doc` outlives inner.Build, which the queued field pointers need.
    Builder inner(file, templates_);
    std::vector<GameObject*> built;
    if (inner.Build(doc, built, parent)) return built.front();
    Log::Error(inner.error);
    for (GameObject* go : built) World::Current().RemoveTreeNow(*go);
    return nullptr;
  }

  // Sets the members that are present and leaves the others alone, so it serves both new objects
  // and placed templates. It stops at the first bad member with the earlier ones already set,
  // which is harmless since the failed build is discarded.
  bool ApplyObjectProperties(GameObject& go, const Json& obj, const std::string& path) {
    ReadContext ctx;
    Transform& t = go.transform();
    if (const Json* tag = Member(obj, "tag")) {
      if (!tag->is_string()) return Fail(path, "\"tag\" must be a string");
      go.tag = tag->get<std::string>();
    }
    if (const Json* layer = Member(obj, "layer")) {
      // The range is checked in 64 bits before narrowing: 4294967296 is refused here, while read
      // straight into a 32-bit int it would turn into 0 and pass.
      if (!layer->is_number_integer() || layer->get<std::int64_t>() < 0 || layer->get<std::int64_t>() > 31)
        return Fail(path, "\"layer\" must be a number from 0 to 31");
      go.set_layer(layer->get<int>());
    }
    if (const Json* active = Member(obj, "active")) {
      if (!active->is_boolean()) return Fail(path, "\"active\" must be true or false");
      go.SetActive(active->get<bool>());
    }
    Vector3 v;
    Quaternion q;
    if (const Json* position = Member(obj, "position")) {
      if (!Codec<Vector3>::FromJson(v, *position, ctx)) return Fail(path, "position: " + ctx.error);
      t.set_localPosition(v);
    }
    if (const Json* rotation = Member(obj, "rotation")) {
      if (!Codec<Quaternion>::FromJson(q, *rotation, ctx)) return Fail(path, "rotation: " + ctx.error);
      t.set_localRotation(q);
    }
    if (const Json* scale = Member(obj, "scale")) {
      if (!Codec<Vector3>::FromJson(v, *scale, ctx)) return Fail(path, "scale: " + ctx.error);
      t.set_localScale(v);
    }
    return true;
  }

  // Adds the component at once but queues its fields, because a reference among them may name an
  // object not built yet.
  bool AddComponent(GameObject& go, const Json& cj, const std::string& path) {
    const Json* typeMember = cj.is_object() ? Member(cj, "type") : nullptr;
    if (!typeMember || !typeMember->is_string()) return Fail(path, "a component needs a \"type\"");
    const std::string& typeName = typeMember->get_ref<const std::string&>();
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type) return Fail(path, "unknown component type '" + typeName + "'");
    if (!type->create) return Fail(path, "component type '" + typeName + "' is abstract");
    // An object has its Transform from the start, so a "Transform" entry configures that one and
    // adds no second.
    Component* c = typeName == "Transform" ? &go.transform() : &World::Current().AddComponentTo(go, *type);
    if (const Json* enabled = Member(cj, "enabled")) {
      if (!enabled->is_boolean()) return Fail(path, typeName + ".enabled must be true or false");
      c->set_enabled(enabled->get<bool>());
    }
    if (const Json* fields = Member(cj, "fields")) {
      if (!fields->is_object()) return Fail(path, typeName + ": \"fields\" must be an object");
      pending_.push_back({c, fields, path});
    }
    return true;
  }

  // Writes each JSON member into the component field of that name and stops at the first that is
  // unknown or does not fit.
  bool ApplyFields(Component& c, const Json& fields, const std::string& path) {
    const TypeInfo& type = c.type();
    for (auto it = fields.begin(); it != fields.end(); ++it) {
      const FieldInfo* f = type.FindField(it.key());
      if (!f) return Fail(path, type.name + " has no field '" + it.key() + "'");
      // A new context for each field, so that no error text carries over from the one before.
      ReadContext ctx;
      ctx.resolver = &Builder::ResolveThunk;
      ctx.resolverSelf = this;
      // A field with an address is written directly by its type's reader; one without goes through
      // its setter. With neither, ctx.error stays empty and the message says "read-only".
      bool ok = f->address ? f->type->fromJson(f->address(c), it.value(), ctx)
                           : (f->set && f->set(c, it.value(), ctx));
      if (!ok) return Fail(path, type.name + "." + it.key() + ": " + (ctx.error.empty() ? "read-only" : ctx.error));
    }
    return true;
  }

  // A plain function with a void* lets the field readers call back into Resolve without knowing
  // Builder.
  static GameObject* ResolveThunk(void* self, const Json& ref, std::string& err) {
    return static_cast<Builder*>(self)->Resolve(ref, err);
  }

  // Finds the object a reference means, or returns null with `err` set. It runs in the second
  // pass, when the objects of this file exist and bear their final names.
  GameObject* Resolve(const Json& ref, std::string& err) {
    if (ref.is_object() && ref.contains("prefab") && ref["prefab"].is_string()) {
      // Gives the cached template itself, not a copy, and may read and build its file at this
      // point.
      GameObject* t = Prefabs::Get(ref["prefab"].get<std::string>());
      if (!t) err = "unknown template " + ref.dump();
      return t;
    }
    if (!ref.is_string()) {
      err = "a reference must be an object path or {\"prefab\": NAME}, got " + ref.dump();
      return nullptr;
    }
    std::string_view path = ref.get_ref<const std::string&>();
    // "Canvas/Panel/OK" splits into the root name "Canvas" and the rest "Panel/OK" for Find.
    // Without a slash, substr takes the whole string as the root name.
    auto slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    // When several roots share the name, one that lacks the rest of the path is passed over and
    // the next is tried.
    for (GameObject* root : roots_) {
      if (root->name != rootName) continue;
      if (slash == std::string_view::npos) return root;
      if (Transform* t = root->transform().Find(path.substr(slash + 1))) return &t->gameObject();
    }
    err = "no object '" + std::string(path) + "' in this file";
    return nullptr;
  }

  std::string file_;
  bool templates_;
  // Not owned: the world holds the objects, and this list serves for look-ups and for removal
  // after an error.
  std::vector<GameObject*> roots_;
  std::vector<PendingFields> pending_;
  std::map<std::string, int, std::less<>> templateUses_;
};

}  // namespace

// The result holds either roots or an error, not both.
BuildResult BuildObjects(const Json& document, const std::string& fileName, bool asTemplates) {
  BuildResult result;
  Builder builder(fileName, asTemplates);
  if (!builder.Build(document, result.roots)) {
    result.error = builder.error;
    for (GameObject* root : result.roots) World::Current().RemoveTreeNow(*root);
    result.roots.clear();
  }
  return result;
}

bool ReadJsonFile(const std::string& path, Json& out, std::string& error) {
  std::string text;
  std::string cause;
  if (!ReadBoundedFile(path, text, cause)) {
    // The path already stands in front, so just the part of the cause after its last ": " is used.
    error = path + ": cannot be read (" + cause.substr(cause.rfind(": ") + 2) + ")";
    return false;
  }
  if (!ParseJsonText(text, out, error)) {
    error = path + ": malformed JSON: " + error;
    return false;
  }
  return true;
}

namespace Prefabs {
namespace {
std::map<std::string, Ref<GameObject>, std::less<>>& cache() {
  static std::map<std::string, Ref<GameObject>, std::less<>> c;
  return c;
}
}  // namespace

GameObject* Get(std::string_view name) {
  auto it = cache().find(name);
  // An entry can outlast its object; its Ref then tests false and the template is loaded again.
  if (it != cache().end() && it->second) return it->second.get();
  TemplateInProgress guard(name);
  Json doc;
  std::string file;
  if (!guard.entered() || !ReadTemplateFile(name, doc, file)) return nullptr;
  BuildResult built = BuildObjects(doc, file, true);
  if (!built.error.empty()) {
    Log::Error(built.error);
    return nullptr;
  }
  // Stored only after a complete build, so a faulty template is read, and its error logged, again
  // at the next Get.
  cache()[std::string(name)] = built.roots.front();
  return built.roots.front();
}

bool Loaded(std::string_view name) {
  auto it = cache().find(name);
  return it != cache().end() && it->second;
}

// After this, the next Get of a name reads its file again.
void Clear() { cache().clear(); }
}  // namespace Prefabs

}  // namespace zs
