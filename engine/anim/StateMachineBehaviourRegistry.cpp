/*
 * Keeps one static table from behaviour type names to a factory and a list of field setters, and
 * builds configured instances from it. Registration reaches the table through Add; Create looks
 * the name up, makes a default instance and then applies the JSON fields to it one by one,
 * collecting complaints as it goes.
 */
#include "engine/anim/StateMachineBehaviourRegistry.h"

#include <algorithm>
#include <map>

namespace engine {
namespace {

struct Entry {
    std::function<std::unique_ptr<StateMachineBehaviour>()> create;
    std::vector<std::pair<std::string, std::function<void(StateMachineBehaviour&, const nlohmann::json&)>>>
        fields;
};

// Built on first use, so a registration made during static initialisation still finds a live
// table. std::less<> lets find take a string_view without building a string.
std::map<std::string, Entry, std::less<>>& Table() {
    static std::map<std::string, Entry, std::less<>> table;
    return table;
}

}  // namespace

void StateMachineBehaviourRegistry::Add(std::string name, Factory create,
                                        std::vector<std::pair<std::string, Setter>> fields) {
    // Registering a name again replaces its earlier entry.
    Table()[std::move(name)] = Entry{std::move(create), std::move(fields)};
}

bool StateMachineBehaviourRegistry::Has(std::string_view name) {
    return Table().find(name) != Table().end();
}

std::unique_ptr<StateMachineBehaviour> StateMachineBehaviourRegistry::Create(std::string_view name,
                                                                             const nlohmann::json& fields,
                                                                             std::string* error) {
    const auto it = Table().find(name);
    if (it == Table().end()) {
        if (error != nullptr) *error = "unknown behaviour type " + std::string(name);
        return nullptr;
    }
    auto b = it->second.create();
    std::string problems;
    for (const auto& item : fields.items()) {
        // Named copies: lambdas cannot capture structured bindings on every compiler we build with.
        const std::string& key = item.key();
        const auto& value = item.value();
        const auto slot = std::find_if(it->second.fields.begin(), it->second.fields.end(),
                                       [&](const auto& f) { return f.first == key; });
        if (slot == it->second.fields.end()) {
            problems += (problems.empty() ? "" : "; ") + std::string("unknown field ") + key;
            continue;
        }
        try {
            // A std::exception from a setter costs only that field: its message joins problems and
            // the loop goes on.
            slot->second(*b, value);
        } catch (const std::exception& e) {
            problems += (problems.empty() ? "" : "; ") + key + ": " + e.what();
        }
    }
    // Also written on success, so a non-null result with an empty *error means that every given
    // field was applied.
    if (error != nullptr) *error = problems;
    return b;
}

}  // namespace engine
