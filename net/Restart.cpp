/*
 * Ends the current Client's session, if there is one, before loading the Init scene.
 */
#include "net/Restart.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Log.h"
#include "net/Client.h"

void Restart::ReLoadInitScene() {
    if (Client* client = Client::GetInstance()) client->EndSession();
    engine::SceneManager::LoadScene("Init");
}
