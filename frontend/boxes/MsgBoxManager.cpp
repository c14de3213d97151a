/*
 * Creates modal boxes from templates by type and keeps at most one open, together with the mask
 * behind it. ShowMsgBox instantiates the copy, closes the box before it, hands over the mask and
 * starts the new box, which from then on closes itself. Toasts, red notices and missions are
 * passed on to helper objects that live as long as the manager. The waiting spinner shares the
 * mask with the boxes, so hiding either has to consider the other.
 */
#include "frontend/boxes/MsgBoxManager.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/platform/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "frontend/debug/DebugPanel.h"
#include "frontend/sound/SoundManager.h"
#include "net/Settings.h"

engine::Handle<MsgBoxManager>& MsgBoxManager::instance() {
    static engine::Handle<MsgBoxManager> current;
    return current;
}

MsgBoxManager* MsgBoxManager::Instance() {
    return instance().Get();
}

void MsgBoxManager::Awake() {
    // A later manager leaves before it is marked to outlive its scene and before its helpers and
    // dictionary are made, so the calls that use them do nothing on it.
    if (instance()) return;
    DontDestroyOnLoad(gameObject());
    MsgBoxTypePrefabDict = {{EMsgBoxType::Info, msgBoxPrefab},
                            {EMsgBoxType::ResultBox, resultBoxPrefab},
                            {EMsgBoxType::OKCancel, okCancelBoxPrefab}};
    if (auto* canvas = GetComponent<engine::Canvas>()) canvas->SetSortingOrder(CanvasSortingOrder);
    instance() = this;
    redMessageComp = std::make_unique<RedMessageComp>(transform());
    getPropMsgComp = std::make_unique<GetPropMsgComp>(transform());
}

void MsgBoxManager::ShowRedMsg(const std::string& content) {
    if (redMessageComp) redMessageComp->Show(content);
}

void MsgBoxManager::ShowGetPropMsg(const std::string& propName, int count) {
    if (SoundManager* sound = SoundManager::Instance()) sound->UIPlay(ESound::TakeProp);
    if (getPropMsgComp) getPropMsgComp->Show(propName + " × " + std::to_string(count));
}

bool MsgBoxManager::ShowMission(int missionID) {
    if (!missionMessageComp.ShowMission(missionID)) return false;
    // Restarts the countdown: a mission shown 3 seconds after another closes 8 seconds after the
    // first show, not 5. Without the cancel the first timer would cut the second mission short.
    CancelInvoke("CloseMission");
    Invoke("CloseMission", MissionMessageComp::CloseTime, [this] { CloseMission(); });
    return true;
}

void MsgBoxManager::CloseMission() {
    missionMessageComp.Close();
}

void MsgBoxManager::OnDestroy() {
    // Only the manager in use clears the shared handle; an unused one destroyed with its scene
    // must not take it away.
    if (instance() == this) instance().Reset();
}

bool MsgBoxManager::IsBoxShown() const {
    // A closed box exists until the end of the frame, so a filled handle alone doesn't mean that a
    // box is shown.
    return curMsgBox && !curMsgBox->IsClosed();
}

void MsgBoxManager::ShowMsgBox(EMsgBoxType mbType, MsgParam param) {
    const auto entry = MsgBoxTypePrefabDict.find(mbType);
    if (entry == MsgBoxTypePrefabDict.end()) return;
    const auto tmpl = entry->second.Get();
    if (tmpl == nullptr) {
        engine::Log::Error("missing message box template: " + entry->second.path());
        return;
    }
    EnsureEventSystem();
    // The copy is made and checked before the old box is closed, so a broken template leaves the
    // shown box as it was.
    engine::GameObject* copy = Instantiate(tmpl, &transform());
    UIMsgBox* box = copy != nullptr ? copy->GetComponent<UIMsgBox>() : nullptr;
    if (box == nullptr) {
        engine::Log::Error("message box template without a box: " + entry->second.path());
        if (copy != nullptr) DestroyImmediate(copy);
        return;
    }
    // A new box replaces the shown one without running its OK action.
    if (IsBoxShown()) curMsgBox->Close();
    curMsgBox = box;
    // Has to come after the old box's Close, which switches this same mask off.
    if (Mask) Mask->SetActive(true);
    param.Mask = Mask;
    box->Show(std::move(param));
    if (SoundManager* sound = SoundManager::Instance()) sound->UIPlay(ESound::PopWindow);
}

void MsgBoxManager::EnsureEventSystem() {
    const engine::Scene active = engine::SceneManager::ActiveScene();
    // The search through the scene's objects runs once per active scene; this matters because
    // Update comes here every frame while a box is shown.
    if (active == savedScene) return;
    savedScene = active;
    // Without an event system the box's buttons would take no taps.
    if (engine::GameObject::FindObjectOfType<engine::EventSystem>() == nullptr)
        Instantiate(eventSystemPrefab.Get());
}

void MsgBoxManager::Waitting() {
    if (Mask) Mask->SetActive(true);
    if (waittingObj) waittingObj->SetActive(true);
}

void MsgBoxManager::StopWaitting() {
    if (waittingObj) waittingObj->SetActive(false);
    // The mask stays while a box still needs it.
    if (Mask && !IsBoxShown()) Mask->SetActive(false);
}

void MsgBoxManager::Update() {
    // A box carried into a scene without an event system would take no taps.
    if (IsBoxShown()) EnsureEventSystem();
    // The keys below work only with the developer setting: F4 for the debug panel, W to show the
    // spinner and E to hide it.
    if (!Settings::Current().developerKeys) return;
    if (engine::Input::GetKeyDown(engine::KeyCode::F4)) {
        if (DebugPanel* panel = DbgPanel ? DbgPanel->GetComponent<DebugPanel>() : nullptr) panel->ShowDebug();
    } else if (engine::Input::GetKeyDown(engine::KeyCode::W)) {
        Waitting();
    } else if (engine::Input::GetKeyDown(engine::KeyCode::E)) {
        StopWaitting();
    }
}

void MsgBoxManager::RegisterType() {
    engine::ComponentRegistry::Register<MsgBoxManager>(
        "MsgBoxManager", [](engine::FieldBinder<MsgBoxManager>& b) {
            b.Field("msgBoxPrefab", &MsgBoxManager::msgBoxPrefab)
                .Field("resultBoxPrefab", &MsgBoxManager::resultBoxPrefab)
                .Field("okCancelBoxPrefab", &MsgBoxManager::okCancelBoxPrefab)
                .Field("waittingObj", &MsgBoxManager::waittingObj)
                .Field("DbgPanel", &MsgBoxManager::DbgPanel)
                .Field("eventSystemPrefab", &MsgBoxManager::eventSystemPrefab)
                .Field("Mask", &MsgBoxManager::Mask);
        });
}
