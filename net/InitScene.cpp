/*
 * Loads the game data, then checks two flags once per frame in a coroutine and leaves for the next
 * scene when both are set, in whichever order they come.
 */
#include "net/InitScene.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Screen.h"
#include "net/ClientHooks.h"
#include "net/LocalStorage.h"

void InitScene::Start() {
    if (ClientHooks::InitGlobalData) ClientHooks::InitGlobalData();
    engine::Screen::SetSleepTimeout(engine::Screen::kNeverSleep);
    StartCoroutine(WaitForStartUp());
}

engine::Routine InitScene::WaitForStartUp() {
    while (!(bNetVerChecked && bLogoAnimeDone)) co_await engine::NextFrame{};
    engine::SceneManager::LoadScene(LocalStorage::IsInited() ? "Login" : "Register");
}

void InitScene::RegisterType() {
    engine::ComponentRegistry::Register<InitScene>("InitScene");
}
