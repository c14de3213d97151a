#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

namespace engine {

// One component of a layout object: its registered type name and field values.
struct ComponentSpec {
    std::string type;
    bool enabled = true;
    nlohmann::json fields = nlohmann::json::object();
};

// One object of a layout with its local placement.
struct TemplateNode {
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    Vector3 position{0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 scale{1.0f};
    std::vector<ComponentSpec> components;
    std::vector<TemplateNode> children;
    // Set on the root of a nested template: its first templateComponents
    // components and templateChildren children were written in that template,
    // so their object paths resolve from this object; the rest were added by
    // the layout placing it and resolve as that layout's own.
    bool nestedTemplate = false;
    std::size_t templateComponents = 0;
    std::size_t templateChildren = 0;
};

// A parsed layout (JSON). A template file is one object:
//   {"name": "Gold", "tag": "Prop", "layer": "Static", "active": true,
//    "position": [0,0,0], "rotation": [0,90,0] (Euler degrees) or [x,y,z,w],
//    "scale": [1,1,1] or 2,
//    "components": [{"type": "Gold", "enabled": true, "fields": {"rotationSpeed": 15}}],
//    "children": [ ...objects... ]}
// A scene file holds {"objects": [ ...objects... ]}. An object may instead
// say {"template": "Prefab/Prop/Gold", ...}: the named template's object,
// with the name, tag, layer, active flag and placement given here replacing
// its own; components and children given here are added to its own. Object
// paths in fields resolve against the layout they were written in: a nested
// template's own paths from its root, whatever layout places it. The root's
// name defaults to the file's name.
class Template {
  public:
    // Null (and *error set) when the text is not a valid layout.
    static std::shared_ptr<Template> Parse(std::string_view json, std::string_view defaultName,
                                           std::string* error = nullptr);

    const std::string& name() const { return name_; }
    const std::vector<TemplateNode>& roots() const { return roots_; }
    // The first root; an empty node for a layout without objects.
    const TemplateNode& root() const;
    bool isScene() const { return isScene_; }
    // A template's root has no parent, so its scale is its world scale.
    Vector3 worldScale() const { return root().scale; }

  private:
    std::string name_;
    std::vector<TemplateNode> roots_;
    bool isScene_ = false;
};

// Free forms of Object::Instantiate for code outside components.
class GameObject;
class Transform;
GameObject* Instantiate(const Template& tmpl, Transform* parent = nullptr);
GameObject* Instantiate(const Template& tmpl, const Vector3& position, const Quaternion& rotation);
GameObject* InstantiateAt(const Template& tmpl, Transform* parent, const Vector3& worldPoint);

}  // namespace engine
