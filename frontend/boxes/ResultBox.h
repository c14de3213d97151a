#pragma once

#include "engine/core/Handle.h"
#include "engine/core/TemplateRef.h"
#include "frontend/boxes/UIMsgBox.h"
#include "protocol/protoPB.pb.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

// The box that ends a match: level, experience and coins won and a cell per
// prop and material won; applied to the profile when shown. OK goes back
// to the lobby.
class ResultBox final : public UIMsgBox {
  public:
    engine::Handle<engine::Text> TileLab;
    engine::Handle<engine::RectTransform> rewardContentTran;
    engine::Handle<engine::RectTransform> viewportRect;
    engine::Handle<engine::Text> lvTxt;
    engine::Handle<engine::Text> expTxt;
    engine::Handle<engine::Text> coinTxt;
    engine::TemplateRef rewardPropPrefab;

    void Show(MsgParam param) override;
    static void UpdateRoleInfo(const protoPB::GameResult& gRes);

    static void RegisterType();

  private:
    void ShowResult(const protoPB::GameResult& gRes);
    void ShowNoResult();
    void FitCells();
    void SetText(const engine::Handle<engine::Text>& text, const std::string& value);
};
