/*
 * Gives objects their id and life token, and forwards destroy and keep requests to the current
 * engine. Those requests do nothing without an engine or for a null or dead object.
 */
#include "engine/core/Object.h"

#include <atomic>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {
namespace {
std::atomic<InstanceId> g_nextId{1};
}

Object::Object() : id_(g_nextId++), token_(std::make_shared<detail::LifeToken>()) {}

Object::~Object() {
    // Handles share the token and may outlive the object; this is how they learn of its end.
    MarkDead();
}

void Object::Destroy(Object* obj, float delay) {
    Engine* e = Engine::Current();
    if (e == nullptr || obj == nullptr || !obj->IsAlive()) return;
    e->RequestDestroy(*obj, delay);
}

void Object::DestroyImmediate(Object* obj) {
    Engine* e = Engine::Current();
    if (e == nullptr || obj == nullptr || !obj->IsAlive()) return;
    e->DestroyNow(*obj);
}

void Object::DontDestroyOnLoad(Object* obj) {
    Engine* e = Engine::Current();
    if (e == nullptr || obj == nullptr || !obj->IsAlive()) return;
    GameObject* go = dynamic_cast<GameObject*>(obj);
    if (go == nullptr) {
        // A component stands for the object it sits on.
        if (auto* c = dynamic_cast<Component*>(obj)) go = &c->gameObject();
    }
    if (go != nullptr) e->KeepAcrossScenes(go->transform().root().gameObject());
}

}  // namespace engine
