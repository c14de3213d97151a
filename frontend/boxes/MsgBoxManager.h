#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Scene.h"
#include "engine/core/TemplateRef.h"
#include "frontend/boxes/EMsgBoxType.h"
#include "frontend/boxes/GetPropMsgComp.h"
#include "frontend/boxes/MissionMessageComp.h"
#include "frontend/boxes/MsgParam.h"
#include "frontend/boxes/RedMessageComp.h"
#include "frontend/boxes/UIMsgBox.h"

// The one way to put a modal box or the waiting spinner in front of the
// player. The first manager is kept for the whole run; a later one stays unused.
class MsgBoxManager final : public engine::Component {
  public:
    static constexpr int CanvasSortingOrder = 10;

    engine::TemplateRef msgBoxPrefab;
    engine::TemplateRef resultBoxPrefab;
    engine::TemplateRef okCancelBoxPrefab;
    engine::Handle<engine::GameObject> waittingObj;
    // The developer panel's object (a DebugPanel), toggled by F4.
    engine::Handle<engine::GameObject> DbgPanel;
    engine::TemplateRef eventSystemPrefab;
    engine::Handle<engine::GameObject> Mask;
    std::map<EMsgBoxType, engine::TemplateRef> MsgBoxTypePrefabDict;
    engine::Handle<UIMsgBox> curMsgBox;
    engine::Scene savedScene;
    std::unique_ptr<RedMessageComp> redMessageComp;
    std::unique_ptr<GetPropMsgComp> getPropMsgComp;
    MissionMessageComp missionMessageComp;

    // The manager in use; null before the first one wakes.
    static MsgBoxManager* Instance();

    void ShowMsgBox(EMsgBoxType mbType, MsgParam param);
    // A red line that pushes the older ones up and fades out.
    void ShowRedMsg(const std::string& content);
    // "获得 name × count" for a second, with the take-prop sound; one at a time.
    void ShowGetPropMsg(const std::string& propName, int count);
    // Shows a mission in the scene's mission box and closes it CloseTime
    // seconds after the last show; false (the timer untouched) when it cannot.
    bool ShowMission(int missionID);
    void CloseMission();
    void Waitting();
    void StopWaitting();
    // A box is on screen and not closing.
    bool IsBoxShown() const;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    static void RegisterType();

  private:
    void EnsureEventSystem();
    static engine::Handle<MsgBoxManager>& instance();
};
