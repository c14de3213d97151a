/*
 * Parses a JSON layout into a tree of nodes, either one root or, with an "objects" list, a scene's
 * roots. ParseNode and ApplyNodeKeys call each other down the children; a node that names another
 * template starts as a copy of that template's root, fetched through Resources, and its own keys
 * are laid over the copy. The readers throw on malformed values, and Parse catches this at the
 * top, so a layout is accepted whole or not at all.
 */
#include "engine/core/Template.h"

#include <stdexcept>

#include "engine/core/LayerMask.h"
#include "engine/core/Resources.h"

namespace engine {
namespace {

using nlohmann::json;

// Nested template objects may not nest deeper than this (guards against cycles).
constexpr int kMaxNesting = 16;

float Number(const json& j, const char* what) {
    if (!j.is_number()) throw std::runtime_error(std::string(what) + " must be a number");
    return j.get<float>();
}

// A single number stands for all three axes: 2 gives (2, 2, 2).
Vector3 ReadVec3(const json& j, const char* what) {
    if (j.is_number()) {
        const float v = j.get<float>();
        return {v, v, v};
    }
    if (!j.is_array() || j.size() != 3) throw std::runtime_error(std::string(what) + " must be [x, y, z]");
    return {Number(j[0], what), Number(j[1], what), Number(j[2], what)};
}

Quaternion ReadRot(const json& j) {
    if (j.is_array() && j.size() == 3) return Euler(ReadVec3(j, "rotation"));
    if (j.is_array() && j.size() == 4) {
        // The constructor takes w first while the file lists it last. [0, 0, 0, 2] becomes w = 2
        // and, after dividing by its length, the identity.
        const Quaternion q(Number(j[3], "rotation"), Number(j[0], "rotation"), Number(j[1], "rotation"),
                           Number(j[2], "rotation"));
        const float len = glm::length(q);
        if (len < 1e-6f) throw std::runtime_error("rotation quaternion is zero");
        return q / len;
    }
    throw std::runtime_error("rotation must be Euler degrees [x, y, z] or a quaternion [x, y, z, w]");
}

// Numbers must be JSON integers from 0 to 31; 3.0 is refused because the parser stores it as a
// float.
int ReadLayer(const json& j) {
    if (j.is_number_integer()) {
        const int layer = j.get<int>();
        if (layer < 0 || layer > 31) throw std::runtime_error("layer out of range: " + std::to_string(layer));
        return layer;
    }
    if (j.is_string()) {
        const int layer = LayerMask::NameToLayer(j.get<std::string>());
        if (layer < 0) throw std::runtime_error("unknown layer: " + j.get<std::string>());
        return layer;
    }
    throw std::runtime_error("layer must be a name or a number");
}

TemplateNode ParseNode(const json& j, int depth);

// With "fields" present, other keys beside "type" and "enabled" are ignored. In the short form
// {"type": "A", "size": 5} yields the field size = 5; a field itself called "type" or "enabled"
// needs the long form.
ComponentSpec ParseComponent(const json& j) {
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
        throw std::runtime_error("a component needs a \"type\" text");
    }
    ComponentSpec spec;
    spec.type = j["type"].get<std::string>();
    if (j.contains("enabled")) {
        if (!j["enabled"].is_boolean()) throw std::runtime_error("\"enabled\" must be a bool");
        spec.enabled = j["enabled"].get<bool>();
    }
    if (j.contains("fields")) {
        if (!j["fields"].is_object()) throw std::runtime_error("\"fields\" must be an object");
        spec.fields = j["fields"];
    } else {
        // Short form: every other key is a field.
        for (const auto& [key, value] : j.items()) {
            if (key != "type" && key != "enabled") spec.fields[key] = value;
        }
    }
    return spec;
}

// Writes only keys that are present, so a node copied from a template keeps the rest. Components
// and children are appended, not replaced: two inherited components plus one listed here give
// three.
void ApplyNodeKeys(const json& j, TemplateNode& node, int depth) {
    if (j.contains("name")) {
        if (!j["name"].is_string()) throw std::runtime_error("\"name\" must be a text");
        node.name = j["name"].get<std::string>();
    }
    if (j.contains("tag")) {
        if (!j["tag"].is_string()) throw std::runtime_error("\"tag\" must be a text");
        node.tag = j["tag"].get<std::string>();
    }
    if (j.contains("layer")) node.layer = ReadLayer(j["layer"]);
    if (j.contains("active")) {
        if (!j["active"].is_boolean()) throw std::runtime_error("\"active\" must be a bool");
        node.active = j["active"].get<bool>();
    }
    if (j.contains("position")) node.position = ReadVec3(j["position"], "position");
    if (j.contains("rotation")) node.rotation = ReadRot(j["rotation"]);
    if (j.contains("scale")) node.scale = ReadVec3(j["scale"], "scale");
    if (j.contains("components")) {
        if (!j["components"].is_array()) throw std::runtime_error("\"components\" must be a list");
        for (const auto& c : j["components"]) node.components.push_back(ParseComponent(c));
    }
    if (j.contains("children")) {
        if (!j["children"].is_array()) throw std::runtime_error("\"children\" must be a list");
        for (const auto& c : j["children"]) node.children.push_back(ParseNode(c, depth));
    }
}

TemplateNode ParseNode(const json& j, int depth) {
    if (!j.is_object()) throw std::runtime_error("an object must be a JSON object");
    TemplateNode node;
    if (j.contains("template")) {
        if (!j["template"].is_string()) throw std::runtime_error("\"template\" must be a resource path");
        if (depth >= kMaxNesting) throw std::runtime_error("templates nest too deeply");
        const std::string path = j["template"].get<std::string>();
        auto inner = Resources::Load<Template>(path);
        // A malformed inner layout also ends here, since its load gives null after logging the
        // cause.
        if (!inner || inner->isScene()) throw std::runtime_error("template not found: " + path);
        node = inner->root();
        node.nestedTemplate = true;
        // Counted before this node's own keys are applied, so entries below these counts are
        // inherited and later ones were added here.
        node.templateComponents = node.components.size();
        node.templateChildren = node.children.size();
        ++depth;
    }
    ApplyNodeKeys(j, node, depth);
    return node;
}

}  // namespace

// A layout without objects gives a shared empty node, so the reference is valid either way.
const TemplateNode& Template::root() const {
    static const TemplateNode empty;
    return roots_.empty() ? empty : roots_.front();
}

// On failure returns null and, if error is given, puts the message there; empty text fails too, as
// it is not valid JSON.
std::shared_ptr<Template> Template::Parse(std::string_view text, std::string_view defaultName,
                                          std::string* error) {
    try {
        const json j = json::parse(text.begin(), text.end());
        auto t = std::make_shared<Template>();
        t->name_ = std::string(defaultName);
        if (j.is_object() && j.contains("objects")) {
            if (!j["objects"].is_array()) throw std::runtime_error("\"objects\" must be a list");
            t->isScene_ = true;
            for (const auto& o : j["objects"]) t->roots_.push_back(ParseNode(o, 0));
        } else {
            TemplateNode root = ParseNode(j, 0);
            // Takes the default name unless the layout names itself or starts from a template,
            // whose name it then keeps.
            if (!j.contains("name") && !j.contains("template")) root.name = std::string(defaultName);
            if (root.name.empty()) root.name = std::string(defaultName);
            t->name_ = root.name;
            t->roots_.push_back(std::move(root));
        }
        return t;
    } catch (const std::exception& e) {
        if (error != nullptr) *error = e.what();
        return nullptr;
    }
}

}  // namespace engine
