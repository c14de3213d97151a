/*
 * Looks a mission's text up by its number and hands it to the scene's MissionBox. A box handle
 * that has gone empty is filled again by a search on the next show.
 */
#include "frontend/boxes/MissionMessageComp.h"

#include "data/Global.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"

namespace {
std::string WithLineBreaks(std::string text) {
    // Turns a written backslash and n into one real newline; the replacement can't start a new
    // match, so the search goes on behind it.
    for (std::size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1))
        text.replace(at, 2, "\n");
    return text;
}
}  // namespace

bool MissionMessageComp::ShowMission(int missionId) {
    if (!missionBox) missionBox = engine::GameObject::FindObjectOfType<MissionBox>();
    const std::string text = Global::Instance().GetStrings("Mission_" + std::to_string(missionId));
    if (text.empty()) {
        engine::Log::Error("Cant Find Mission :" + std::to_string(missionId));
        return false;
    }
    MissionBox* box = missionBox.Get();
    if (box == nullptr) {
        engine::Log::Error("Cant Find MissionBox");
        return false;
    }
    box->Show("任务", WithLineBreaks(text));
    bClosed = false;
    return true;
}

void MissionMessageComp::Close() {
    if (bClosed) return;
    bClosed = true;
    if (MissionBox* box = missionBox.Get()) box->CloseBox();
}
