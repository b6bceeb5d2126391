/*
 * Turns the JSON text of a template into a hierarchy of scene objects in two passes. BuildObject
 * first walks the document from the root down, creates objects and components, and records local
 * ids and the components' "fields" blocks. ApplyFields then hands each block to a Reader, which
 * the component's Reflect drives field by field. The passes share the Builder's id map and pending
 * list, and the second must not start before the first has ended, since a reference may name an
 * object further down the document. Problems are reported as TemplateError through Fail, and
 * ReadTemplate destroys the partly built root before passing an error on.
 */
#include "ostrel/platform/catalog/TemplateReader.h"

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <variant>
#include <vector>

#include "ostrel/platform/engine/FieldVisitor.h"
#include "ostrel/platform/engine/JsonInteger.h"
#include "ostrel/platform/engine/JsonNesting.h"
#include "ostrel/platform/engine/Lifetime.h"
#include "ostrel/platform/engine/RectTransform.h"
#include "ostrel/platform/engine/Transform.h"

namespace Ostrel {
namespace {

using Json = nlohmann::json;

// A "fields" block waiting for the second pass. Both pointers are borrowed: the component belongs
// to the hierarchy being built, and fields points into the parsed document, which must stay alive
// and unchanged until ApplyFields is done.
struct PendingFields {
    Component* component;
    const Json* fields;
    std::string where;  // "Panel/Icon: Game.Label"
};

// Holds the state of one build: the ids seen, the fields still to apply and the root to clean up
// on failure.
class Builder {
public:
    // Keeps references to both arguments, so they must outlive the builder; in ReadTemplate they
    // are the caller's parameters.
    Builder(const std::string& file, const TemplateAssetResolver& assets) : file_(file), assets_(assets) {}

    [[noreturn]] void Fail(const std::string& where, const std::string& cause) const {
        throw TemplateError("template '" + file_ + "': " + where + ": " + cause);
    }

    // Builds one object, then its components, then its children by recursion. The path grows with
    // each level ("Panel", then "Panel/Icon") and serves only error messages. The root has depth
    // 1, so an object at depth 200 is accepted and its child at 201 fails.
    Ref<SceneObject> BuildObject(const Json& node, const std::string& parentPath, const Ref<Transform>& parent,
                                 std::size_t depth = 1) {
        // Until the node's own name has been read, errors are placed at the parent.
        const std::string at = parentPath.empty() ? "root" : parentPath;
        if (!node.is_object()) Fail(at, "an object must be a JSON object");
        if (depth > MaxTemplateDepth) {
            Fail(at, "the hierarchy is deeper than " + std::to_string(MaxTemplateDepth) + " objects");
        }
        static const std::set<std::string> known{"name", "id", "ui", "activeSelf", "layer", "components", "children"};
        for (const auto& [k, v] : node.items()) {
            // Unknown names are refused rather than skipped, so a misspelt "childern" fails
            // instead of silently dropping a subtree. A new field must be added to the set above
            // as well as read below.
            if (!known.contains(k)) Fail(at, "unknown field '" + k + "'");
        }
        if (node.contains("name") && !node["name"].is_string()) Fail(at, "field 'name' must be a text");
        const std::string name = node.value("name", std::string{});
        const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        const bool ui = ReadBool(node, "ui", false, path);
        Ref<SceneObject> object = ui ? SceneObject::CreateUI(name, SceneObject::Space::Template)
                                     : SceneObject::Create(name, SceneObject::Space::Template);
        // Parents are created before their children, so the first object to get here is the
        // outermost one. It is stored before the remaining steps that can fail, because
        // ReadTemplate finds what it must destroy through root.
        if (!root) root = object;
        if (parent) object->GetTransform()->SetParent(parent);
        Register(node, object, path);
        if (node.contains("layer")) {
            const auto layer = IntegerOf<int>(node["layer"]);
            if (!layer) Fail(path, "field 'layer' must be a 32-bit integer");
            object->SetLayer(*layer);
        }
        object->SetActive(ReadBool(node, "activeSelf", true, path));
        if (node.contains("components")) {
            const Json& list = node["components"];
            if (!list.is_array()) Fail(path, "field 'components' must be a list");
            for (const Json& c : list) AddComponent(*object, c, path);
        }
        if (node.contains("children")) {
            const Json& list = node["children"];
            if (!list.is_array()) Fail(path, "field 'children' must be a list");
            for (const Json& child : list) BuildObject(child, path, object->GetTransform(), depth + 1);
        }
        return object;
    }

    // Runs after the whole tree exists. In a template where Panel's label has "target": {"ref": 3}
    // and its child Icon has id 3, the label is created before Icon, so the id could not be
    // resolved during the first pass.
    void ApplyFields() {
        for (const PendingFields& p : pending_) ApplyTo(*p.component, *p.fields, p.where);
    }

    // Empty until the first object is created, which also tells ReadTemplate whether there is
    // anything to destroy.
    Ref<SceneObject> root;

private:
    class Reader;

    // A missing key gives the fallback; a key that is present must hold a JSON boolean, so 0, 1 or
    // "true" are refused.
    bool ReadBool(const Json& node, const char* key, bool fallback, const std::string& where) const {
        if (!node.contains(key)) return fallback;
        if (!node[key].is_boolean()) Fail(where, std::string("field '") + key + "' must be true or false");
        return node[key].get<bool>();
    }

    // Objects and components share one id space: an object with id 2 and a component with id 2 in
    // the same template clash. The id is optional, and without one nothing can refer to the object
    // by "ref".
    void Register(const Json& node, const Ref<Object>& object, const std::string& where) {
        if (!node.contains("id")) return;
        if (!node["id"].is_number_integer()) Fail(where, "field 'id' must be an integer");
        const long long id = node["id"].get<long long>();
        if (!ids_.emplace(id, object.Shared()).second) Fail(where, "local id " + std::to_string(id) + " is used twice");
    }

    void AddComponent(SceneObject& object, const Json& c, const std::string& path) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
            Fail(path, "a component needs a \"type\" text");
        }
        static const std::set<std::string> known{"type", "id", "enabled", "fields"};
        const std::string typeName = c["type"].get<std::string>();
        const std::string where = path + ": " + typeName;
        for (const auto& [k, v] : c.items()) {
            if (!known.contains(k)) Fail(where, "unknown field '" + k + "'");
        }
        const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
        if (type == nullptr) Fail(where, "unknown component type '" + typeName + "'");
        Ref<Component> component;
        // A transform comes with its object, so such an entry selects the existing one instead of
        // adding a second.
        if (type->IsA(TypeOf<Transform>())) {
            // The object's own transform: only its fields can be given.
            component = object.GetTransform();
            // The existing transform must be of the type asked for or derived from it:
            // "RectTransform" on an object whose transform is a plain Transform fails here.
            if (!component->GetType().IsA(*type))
                Fail(where, "the object's transform is a " + component->GetType().shortName);
        } else {
            try {
                component = object.AddComponent(*type);
            } catch (const EngineError& e) {
                // Rethrown through Fail so that the message gains the template file, the object's
                // path and the component type.
                Fail(where, e.what());
            }
        }
        Register(c, component, where);
        if (c.contains("enabled")) component->SetEnabled(ReadBool(c, "enabled", true, where));
        if (c.contains("fields")) {
            if (!c["fields"].is_object()) Fail(where, "field 'fields' must be a JSON object");
            // Only noted here; the values are read by ApplyFields once all ids are known.
            pending_.push_back({component.Get(), &c["fields"], where});
        }
    }

    void ApplyTo(Object& target, const Json& fields, const std::string& where);

    const std::string& file_;
    const TemplateAssetResolver& assets_;
    // Filled by Register during the first pass and read by Reader::VisitReference during the
    // second.
    std::map<long long, std::shared_ptr<Object>> ids_;
    std::vector<PendingFields> pending_;
};

// Feeds one JSON object into whatever Reflect visits. A visited field that the JSON does not
// mention is left untouched, so it keeps the value the component was created with.
class Builder::Reader final : public FieldVisitor {
public:
    Reader(Builder& builder, const Json& fields, std::string where)
        : builder_(builder), fields_(fields), where_(std::move(where)) {}

    // Names that were both visited and present. ApplyTo compares them with the JSON keys to find
    // fields the type does not have.
    std::set<std::string> used;

    void VisitValue(const char* name, ValueField field) override {
        const Json* value = Take(name);
        if (value == nullptr) return;
        const std::string fieldName = FieldName(name);
        // The variant's active alternative picks the Assign overload, so a further alternative in
        // ValueField needs its own overload here to compile.
        std::visit([&](auto target) { Assign(target, *value, fieldName); }, field);
    }

    // Accepts three forms: null, {"ref": id} for something in this template, or {"asset": key} for
    // other content. The size check refuses objects with extra keys, such as one holding both
    // "ref" and "asset".
    void VisitReference(const char* name, ReferenceField field) override {
        const Json* value = Take(name);
        if (value == nullptr) return;
        const std::string fieldName = FieldName(name);
        std::shared_ptr<Object> object;
        // Null leaves object empty, and that is what is passed to set below.
        if (value->is_null()) {
        } else if (value->is_object() && value->size() == 1 && value->contains("ref") &&
                   (*value)["ref"].is_number_integer()) {
            const long long id = (*value)["ref"].get<long long>();
            const auto it = builder_.ids_.find(id);
            if (it == builder_.ids_.end())
                builder_.Fail(where_, "field '" + fieldName + "' refers to unknown local id " + std::to_string(id));
            object = it->second;
        } else if (value->is_object() && value->size() == 1 && value->contains("asset") &&
                   (*value)["asset"].is_string()) {
            const std::string key = (*value)["asset"].get<std::string>();
            try {
                // Without a resolver the asset counts as not found and is reported below, rather
                // than calling an empty function.
                object = builder_.assets_ ? builder_.assets_(key, *field.type).Shared() : nullptr;
            } catch (const std::exception& e) {
                // Whatever the resolver threw leaves as a TemplateError naming the field, with the
                // original cause at the end.
                builder_.Fail(where_, "field '" + fieldName + "': " + e.what());
            }
            if (!object) builder_.Fail(where_, "field '" + fieldName + "': no asset '" + key + "'");
        } else {
            builder_.Fail(where_, "field '" + fieldName + "' must be null, {\"ref\": id} or {\"asset\": key}");
        }
        // The setter decides whether the object's type fits. A refusal ends the build with both
        // type names in the message.
        if (!field.set(field.target, object)) {
            builder_.Fail(where_, "field '" + fieldName + "' needs a " + field.type->fullName + ", not a " +
                                      object->GetType().fullName);
        }
    }

    void VisitList(const char* name, ListField field) override {
        const Json* value = Take(name);
        if (value == nullptr) return;
        const std::string fieldName = FieldName(name);
        if (!value->is_array()) builder_.Fail(where_, "field '" + fieldName + "' must be a list");
        // Sized from the JSON first, so that each element exists before visitElement is called for
        // its index.
        field.resize(field.target, value->size());
        for (std::size_t i = 0; i < value->size(); ++i) {
            // A Reader works on named fields, so each element is wrapped in a one-field object and
            // read by an inner Reader. The wrapper is a local that the inner Reader only refers
            // to, so it must live until visitElement returns.
            const Json element = Json::object({{"", (*value)[i]}});
            Reader inner(builder_, element, where_);
            // Gives errors the element's place, such as "clips[2]". For a list within a list the
            // prefix builds on itself, giving "rows[0][1]".
            inner.prefix = fieldName + "[" + std::to_string(i) + "]";
            field.visitElement(field.target, i, inner);
        }
    }

    // Set only on the Readers of list elements, where it replaces the field's name in messages.
    std::string prefix;

private:
    std::string FieldName(const char* name) const { return prefix.empty() ? std::string(name) : prefix; }

    const Json* Take(const char* name) {
        const auto it = fields_.find(name);
        if (it == fields_.end()) return nullptr;
        // Marked as used before the value is checked, since only the name matters to the search
        // for unknown fields. A field that Reflect visits but the JSON lacks is not recorded.
        used.insert(name);
        return &*it;
    }

    [[noreturn]] void Wrong(const std::string& name, const char* what) const {
        builder_.Fail(where_, "field '" + name + "' must be " + what);
    }

    // Checks the exact length as well as each element, so callers may index the result up to n - 1
    // without testing. For a Vector3, [1, 2] and [1, 2, "3"] both fail with "a list of 3 numbers".
    std::vector<float> Floats(const Json& v, std::size_t n, const std::string& name) const {
        if (!v.is_array() || v.size() != n) Wrong(name, ("a list of " + std::to_string(n) + " numbers").c_str());
        std::vector<float> out;
        for (const Json& x : v) {
            if (!x.is_number()) Wrong(name, ("a list of " + std::to_string(n) + " numbers").c_str());
            out.push_back(x.get<float>());
        }
        return out;
    }

    void Assign(bool* t, const Json& v, const std::string& n) const {
        if (!v.is_boolean()) Wrong(n, "true or false");
        *t = v.get<bool>();
    }
    void Assign(int* t, const Json& v, const std::string& n) const {
        // IntegerOf gives an optional, so a value it cannot deliver as an int becomes an error
        // instead of being cut short.
        const auto value = IntegerOf<int>(v);
        if (!value) Wrong(n, "a 32-bit integer");
        *t = *value;
    }
    void Assign(float* t, const Json& v, const std::string& n) const {
        if (!v.is_number()) Wrong(n, "a number");
        *t = v.get<float>();
    }
    void Assign(double* t, const Json& v, const std::string& n) const {
        if (!v.is_number()) Wrong(n, "a number");
        *t = v.get<double>();
    }
    void Assign(std::string* t, const Json& v, const std::string& n) const {
        if (!v.is_string()) Wrong(n, "a text");
        *t = v.get<std::string>();
    }
    void Assign(Vector2* t, const Json& v, const std::string& n) const {
        const auto f = Floats(v, 2, n);
        *t = Vector2(f[0], f[1]);
    }
    void Assign(Vector3* t, const Json& v, const std::string& n) const {
        const auto f = Floats(v, 3, n);
        *t = Vector3(f[0], f[1], f[2]);
    }
    void Assign(Vector4* t, const Json& v, const std::string& n) const {
        const auto f = Floats(v, 4, n);
        *t = Vector4(f[0], f[1], f[2], f[3]);
    }
    void Assign(Quaternion* t, const Json& v, const std::string& n) const {
        const auto f = Floats(v, 4, n);
        // The JSON order is x, y, z, w, with the scalar part last: no rotation is [0, 0, 0, 1].
        t->x = f[0], t->y = f[1], t->z = f[2], t->w = f[3];
    }
    void Assign(Color* t, const Json& v, const std::string& n) const {
        const auto f = Floats(v, 4, n);
        t->r = f[0], t->g = f[1], t->b = f[2], t->a = f[3];
    }
    void Assign(Rect* t, const Json& v, const std::string& n) const {
        const auto f = Floats(v, 4, n);
        // The last two numbers are a size, not a second corner: [10, 20, 200, 100] reaches from x
        // 10 to x 210.
        t->x = f[0], t->y = f[1], t->width = f[2], t->height = f[3];
    }
    // Enumerations are given by number, not by name. The number must pass the field's own isValue
    // before set is called, so an unlisted one is refused instead of stored.
    void Assign(EnumField t, const Json& v, const std::string& n) const {
        if (!v.is_number_integer()) Wrong(n, "an integer");
        const auto value = IntegerOf<std::int64_t>(v);
        if (!value || !t.isValue(*value)) Wrong(n, "one of its enumeration's values");
        t.set(t.target, *value);
    }

    Builder& builder_;
    const Json& fields_;
    std::string where_;
};

// The search for unknown names has to follow Reflect, which fills reader.used. By then the known
// fields are already written, which does no lasting harm because a failure here makes ReadTemplate
// discard the whole hierarchy.
void Builder::ApplyTo(Object& target, const Json& fields, const std::string& where) {
    Reader reader(*this, fields, where);
    target.Reflect(reader);
    for (const auto& [k, v] : fields.items()) {
        if (!reader.used.contains(k)) Fail(where, "unknown field '" + k + "'");
    }
}

}  // namespace

Ref<SceneObject> ReadTemplate(std::string_view text, const std::string& file, const TemplateAssetResolver& assets) {
    // Checked on the raw text, before a document is built from it.
    if (NestsDeeperThan(text)) {
        throw TemplateError("template '" + file + "': nests lists and objects deeper than " +
                            std::to_string(MaxJsonNesting) + " levels");
    }
    // Declared before the builder and outside the try block, because the pending fields point into
    // it until ApplyFields has run.
    Json document;
    try {
        document = Json::parse(text);
    } catch (const Json::exception& e) {
        // Numbers beyond a double's range end here too, as out_of_range.
        throw TemplateError("template '" + file + "': not valid JSON: " + e.what());
    }
    Builder builder(file, assets);
    try {
        builder.BuildObject(document, "", nullptr);
        builder.ApplyFields();
    } catch (...) {
        // The root is missing when the failure came before the first object was created. Assets
        // the resolver handed out are not given back here; that stays with whoever supplied the
        // resolver, as AssetStore::Build does.
        if (builder.root) DestroyImmediate(builder.root);
        throw;
    }
    return builder.root;
}

}  // namespace Ostrel
