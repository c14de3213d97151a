#pragma once

#include <string>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/platform/LogCapture.h"
#include "engine/ui/Text.h"
#include "frontend/boxes/GetPropMsgBox.h"
#include "frontend/boxes/RedText.h"
#include "frontend/items/InfoItem.h"
#include "shop/MallTrigger.h"
#include "shop/UIMallPanelBase.h"
#include "tests/shop/ShopTestSupport.h"

namespace shoptest {

// A shop-scene panel opened from its template on a page, as a zone opens it.
class ShopPanelTest : public ShopSession {
  protected:
    ~ShopPanelTest() override { MallTrigger::IsInMall = false; }

    template <class Panel>
    Panel* Open(const char* templatePath, protoPB::EMallTag tag) {
        const auto tmpl = engine::Resources::Load<engine::Template>(templatePath);
        EXPECT_NE(tmpl, nullptr);
        if (!tmpl) return nullptr;
        engine::GameObject* go = engine::Object::Instantiate(tmpl);
        auto* panel = go->GetComponent<Panel>();
        EXPECT_NE(panel, nullptr);
        if (panel == nullptr) return nullptr;
        panel->Init(tag);
        harness_.Step();
        return panel;
    }

    static std::vector<InfoItem*> Cells(const engine::Handle<engine::GameObject>& content) {
        std::vector<InfoItem*> out;
        if (!content) return out;
        for (int i = 0; i < content->transform().childCount(); ++i) {
            if (auto* cell = content->transform().GetChild(i)->GetComponent<InfoItem>()) out.push_back(cell);
        }
        return out;
    }

    // The places of the marked cells under content, with their marks shown.
    static std::vector<int> Marked(const engine::Handle<engine::GameObject>& content) {
        std::vector<int> out;
        const auto cells = Cells(content);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const bool shown = cells[i]->selectMark && cells[i]->selectMark->activeSelf();
            if (cells[i]->IsSelected() || shown) out.push_back(shown ? static_cast<int>(i) : -1);
        }
        return out;
    }

    // The texts of the red notices on screen, oldest first.
    static std::vector<std::string> RedNotices() {
        std::vector<std::string> out;
        for (RedText* notice : engine::GameObject::FindObjectsOfType<RedText>()) {
            if (auto* text = notice->GetComponent<engine::Text>()) out.push_back(text->text());
        }
        return out;
    }

    // The gain toast's text, or empty without one.
    static std::string Toast() {
        auto* toast = engine::GameObject::FindObjectOfType<GetPropMsgBox>();
        return toast != nullptr && toast->ContentLab ? toast->ContentLab->text() : std::string();
    }

    // The profile's count of a prop or material, -1 without an entry.
    static int PropCount(int type) {
        const auto* item = Global::Instance().RoleInfo->Props().Find(type);
        return item != nullptr ? item->count() : -1;
    }
    static int MaterialCount(int type) {
        const auto* item = Global::Instance().RoleInfo->Materials().Find(type);
        return item != nullptr ? item->count() : -1;
    }

    // Steps until the stand-in has answered everything the client sent.
    void Settle() {
        harness_.StepUntil([] { return false; }, 20);
    }

    engine::LogCapture log_;
};

}  // namespace shoptest
