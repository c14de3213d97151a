// The crafting panel against the stand-in: the limit the bag sets, the
// confirmation applied to the profile, and the refusal.
#include "shop/PropMakePanel.h"

#include "shop/MallReplies.h"
#include "tests/shop/ShopPanelSupport.h"

using namespace shoptest;

namespace {

// Drives the crafting panel from login to reply and checks the slider, the cells, the client's
// profile and the messages shown. OpenWith has to come first, because the other helpers that touch
// the panel use the make_ it sets. Choose then selects a recipe, and the craft button sends a
// MakeProp request that the server answers by itself unless automatic replies are off. Reply
// pushes a success from the server side without any request, for answers the panel would not
// normally get.
class PropMakePanelTest : public ShopPanelTest {
  protected:
    // The stand-in stores `stored`; the client's copy is `shown` (the same by default).
    void OpenWith(const protoPB::RoleData& stored, const std::optional<protoPB::RoleData>& shown = {}) {
        LogIn(stored);
        // Replaces only the client's copy after the login, so the server still holds `stored` and
        // can refuse what the panel offers.
        if (shown) Global::Instance().InitRoleInfos(*shown);
        make_ = Open<PropMakePanel>("Prefab/UI/UIPropMake", protoPB::MakePropTag);
        ASSERT_NE(make_, nullptr);
    }
    void Choose(protoPB::EPropType prop) {
        for (InfoItem* cell : Cells(make_->productContent)) {
            if (cell->PropType() == prop) {
                cell->selectBtn->Press();
                return;
            }
        }
        // Fails the test without ending it; the panel then keeps its earlier choice.
        ADD_FAILURE() << "no product cell for " << prop;
    }
    std::vector<protoPB::MakePropRequest> Sent() {
        return SentUnder<protoPB::MakePropRequest>(protoPB::MakeProp);
    }
    void Reply(protoPB::EPropType prop, int count) {
        protoPB::MakePropResponse res;
        res.set_error(protoPB::SE_NoneErr);
        res.set_prop(prop);
        res.set_count(count);
        const std::string bytes = res.SerializeAsString();
        server_.SendToClient(
            Package(protoPB::MakeProp, std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
        Settle();
    }
    void CraftAndWait() {
        make_->makeBtn->Press();
        // Waits for the answer, whether success or refusal: either one ends the pending state.
        ASSERT_TRUE(StepUntil([&] { return !make_->IsPending(); }));
    }

    PropMakePanel* make_ = nullptr;
};

// 2 yellow paper and 3 cinnabar per fire charm.
protoPB::RoleData Paper(int paper, int cinnabar) {
    // Without cinnabar the entry is left out altogether rather than stored with a count of 0.
    if (cinnabar == 0) return Profile(10, {{protoPB::Sword, 1}}, {{protoPB::YellowPaper, paper}});
    return Profile(10, {{protoPB::Sword, 1}}, {{protoPB::YellowPaper, paper}, {protoPB::Cinnabar, cinnabar}});
}

TEST_F(PropMakePanelTest, StartsWithOneProductPerRecipeAndTheBagMaterialsFirst) {
    OpenWith(Paper(7, 10));
    const auto products = Cells(make_->productContent);
    ASSERT_EQ(products.size(), 3u);
    // Products follow the order of the recipe table: fire charm, thunder charm, experience ball.
    // The checks on marked cells below rely on these positions.
    EXPECT_EQ(products[0]->PropType(), protoPB::FuYellowFire);
    EXPECT_EQ(products[0]->Count(), 1);
    EXPECT_TRUE(Cells(make_->materialContent).empty());
    const auto bag = Cells(make_->bagPropContent);
    // Two materials, then the sword as the only prop.
    ASSERT_EQ(bag.size(), 3u);
    EXPECT_EQ(bag[0]->Count(), 7);
    EXPECT_EQ(bag[2]->PropType(), protoPB::Sword);
    // Before a product is chosen the craft button sends nothing.
    make_->OnClickRequestMake();
    Settle();
    EXPECT_TRUE(Sent().empty());
}

TEST_F(PropMakePanelTest, TheBagSetsTheLimit) {
    struct Case {
        const char* what;
        protoPB::RoleData bag;
        protoPB::EPropType prop;
        float most;
        bool live;
    };
    // The limit is the smallest held / needed over the materials, rounded down: 7 / 2 = 3 and 10 /
    // 3 = 3 give 3, while 1 / 2 gives 0. A need of 0 cannot be divided by, so that recipe offers 0
    // and logs an error.
    const Case cases[] = {
        {"7 paper, 10 cinnabar", Paper(7, 10), protoPB::FuYellowFire, 3, true},
        {"no cinnabar", Paper(7, 0), protoPB::FuYellowFire, 0, false},
        {"one short", Paper(1, 10), protoPB::FuYellowFire, 0, false},
        {"a recipe needing 0 of a material", Profile(0, {}, {{protoPB::Rosin, 5}}), protoPB::FuYellowThunder,
         0, false},
    };
    OpenWith(Paper(7, 10));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Changes the bag under the open panel; the limit is worked out again when Choose presses
        // the cell.
        Global::Instance().InitRoleInfos(c.bag);
        Choose(c.prop);
        EXPECT_EQ(make_->countSlider->maxValue(), c.most);
        EXPECT_EQ(make_->countSlider->value(), c.most);
        EXPECT_EQ(make_->countTxt->text(), "合成数量：" + std::to_string(static_cast<int>(c.most)));
        EXPECT_EQ(make_->makeBtn->interactable(), c.live);
    }
    EXPECT_TRUE(log_.ContainsFragment(engine::LogLevel::Error, "needs no Rosin"));
    // The last case chose the thunder charm, the second product, and only that one is marked.
    EXPECT_EQ(Marked(make_->productContent), (std::vector<int>{1}));
    // The needed materials and the description of the last choice.
    Choose(protoPB::FuYellowFire);
    EXPECT_EQ(Marked(make_->productContent), (std::vector<int>{0}));
    const auto needs = Cells(make_->materialContent);
    ASSERT_EQ(needs.size(), 2u);
    // The bag is still that of the last case, 5 rosin and no cinnabar, so this 3 is what the
    // recipe needs and not what is held.
    EXPECT_EQ(needs[1]->Count(), 3);
    EXPECT_NE(make_->productInfoTxt->text().find("× 2\r\n"), std::string::npos);
}

TEST_F(PropMakePanelTest, ARecipeWithoutMaterialsOffersTheLargestCountWithoutOverflow) {
    OpenWith(Paper(7, 10));
    Choose(protoPB::ExpBall);
    // No material sets a limit, so the largest int is offered. A float rounds 2147483647 up to
    // 2147483648, which no int can hold, so the exact number is checked both here and in the
    // request.
    EXPECT_EQ(make_->countTxt->text(), "合成数量：2147483647");
    make_->makeBtn->Press();
    Settle();
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].prop(), protoPB::ExpBall);
    EXPECT_EQ(sent[0].count(), 2147483647);
}

TEST_F(PropMakePanelTest, ASuccessfulCraftUpdatesTheBagAndShowsTheToast) {
    OpenWith(Paper(7, 10));
    Choose(protoPB::FuYellowFire);
    make_->makeBtn->Press();
    make_->OnClickRequestMake();  // a double tap crafts once
    CraftAndWait();
    // CraftAndWait pressed the button once more, so three attempts led to a single request.
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0].count(), 3);
    EXPECT_EQ(PropCount(protoPB::FuYellowFire), 3);
    // Three charms take 3 × 2 = 6 paper and 3 × 3 = 9 cinnabar, which leaves 1 of each and a new
    // limit of 0.
    EXPECT_EQ(MaterialCount(protoPB::YellowPaper), 1);
    EXPECT_EQ(MaterialCount(protoPB::Cinnabar), 1);
    EXPECT_EQ(make_->countSlider->maxValue(), 0);
    EXPECT_FALSE(make_->makeBtn->interactable());
    // The recipe stays chosen and marked, with its needs.
    EXPECT_EQ(make_->curSelectProp, protoPB::FuYellowFire);
    EXPECT_EQ(Marked(make_->productContent), (std::vector<int>{0}));
    EXPECT_EQ(Cells(make_->materialContent).size(), 2u);
    const auto bag = Cells(make_->bagPropContent);
    // The two materials stay in front, and the new charm comes after the sword.
    ASSERT_EQ(bag.size(), 4u);
    EXPECT_EQ(bag[0]->Count(), 1);
    EXPECT_EQ(bag[3]->PropType(), protoPB::FuYellowFire);
    EXPECT_EQ(Toast(),
              "获得 " + Global::Instance().PropCfg.GetPropItem(protoPB::FuYellowFire)->name() + " × 3");
    // The server's stored bag has to agree with what the client deducted from its own copy.
    EXPECT_EQ(Materials(Stored()), (std::map<int, int>{{protoPB::YellowPaper, 1}, {protoPB::Cinnabar, 1}}));
}

TEST_F(PropMakePanelTest, ARefusalIsLoggedAndShownAndChangesNothing) {
    // The server holds fewer materials than the client's copy shows.
    OpenWith(Paper(2, 3), Paper(7, 10));
    Choose(protoPB::FuYellowFire);
    // Asks for 3, the limit of the shown bag, while the stored 2 paper and 3 cinnabar are enough
    // for only 1.
    CraftAndWait();
    harness_.Step();
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "MakeProp Res:SE_MaterialNotEnough"));
    EXPECT_EQ(RedNotices(), (std::vector<std::string>{"合成失败"}));
    EXPECT_EQ(MaterialCount(protoPB::YellowPaper), 7);
    EXPECT_EQ(make_->countSlider->value(), 3);
    EXPECT_TRUE(make_->makeBtn->interactable());
    EXPECT_EQ(Toast(), "");
    // Closing lets the zones open a panel again and takes the panel's view at once.
    auto* replies = client_->GetComponent<MallReplies>();
    ASSERT_NE(replies, nullptr);
    EXPECT_TRUE(replies->IsShown(protoPB::MakeProp));
    // Set by hand so that the check below proves that closing resets it.
    MallTrigger::IsInMall = true;
    make_->closeBtn->Press();
    // Checked before any further frame. The view is gone at once, but the callback stays
    // registered, so a late reply is still handled.
    EXPECT_FALSE(replies->IsShown(protoPB::MakeProp));
    EXPECT_TRUE(client_->cmdNotify->HasCallBack(protoPB::MakeProp));
    EXPECT_FALSE(MallTrigger::IsInMall);
}

TEST_F(PropMakePanelTest, ASuccessForAPropWithoutARecipeOrARecord) {
    OpenWith(Paper(7, 10));
    // A prop this client knows but cannot craft is added and takes nothing.
    Reply(protoPB::Shoes, 2);
    EXPECT_EQ(PropCount(protoPB::Shoes), 2);
    EXPECT_EQ(MaterialCount(protoPB::YellowPaper), 7);
    EXPECT_NE(Toast().find(" × 2"), std::string::npos);
    // A prop this client has no record of is logged and applied nowhere.
    Reply(static_cast<protoPB::EPropType>(999), 2);
    // -1 means the bag has no entry for the prop, unlike an entry with a count of 0.
    EXPECT_EQ(PropCount(999), -1);
    EXPECT_EQ(Toast().find("999"), std::string::npos);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Error,
                              "MakeProp reply for prop 999 this client has no record of: nothing applied"));
}

TEST_F(PropMakePanelTest, ACraftAnsweredAfterThePanelClosedStillReachesTheProfile) {
    OpenWith(Paper(7, 10));
    // Holds the answer back so that the panel can close while its request is still open.
    server_.SetAutoReply(false);
    Choose(protoPB::FuYellowFire);
    make_->countSlider->SetValue(2);
    make_->makeBtn->Press();
    Settle();
    ASSERT_EQ(Sent().size(), 1u);
    make_->closeBtn->Press();
    // Lets a frame pass so that the closed panel is really gone before the reply arrives.
    harness_.Step();
    ASSERT_EQ(engine::GameObject::FindObjectOfType<PropMakePanel>(), nullptr);
    Reply(protoPB::FuYellowFire, 2);
    EXPECT_EQ(PropCount(protoPB::FuYellowFire), 2);
    // Two charms take 4 of the 7 paper and 6 of the 10 cinnabar, although no panel is left to
    // apply it. For the same reason no toast appears.
    EXPECT_EQ(MaterialCount(protoPB::YellowPaper), 3);
    EXPECT_EQ(MaterialCount(protoPB::Cinnabar), 4);
    EXPECT_EQ(Toast(), "");
}

TEST_F(PropMakePanelTest, AfterCraftingTheChosenRecipeOffersWhatIsLeft) {
    OpenWith(Paper(7, 10));
    Choose(protoPB::FuYellowFire);
    make_->countSlider->SetValue(1);
    CraftAndWait();
    // 5 paper and 7 cinnabar make 2 more.
    EXPECT_EQ(make_->countSlider->maxValue(), 2);
    // The slider moves to the new limit, 5 / 2 = 2 and 7 / 3 = 2, instead of staying at the 1 set
    // before.
    EXPECT_EQ(make_->countSlider->value(), 2);
    EXPECT_EQ(make_->countTxt->text(), "合成数量：2");
    EXPECT_TRUE(make_->makeBtn->interactable());
    EXPECT_EQ(Cells(make_->materialContent).size(), 2u);
    EXPECT_NE(make_->productInfoTxt->text().find("× 3\r\n"), std::string::npos);
}

TEST_F(PropMakePanelTest, ASuccessWithoutAPositiveCountIsIgnored) {
    OpenWith(Paper(7, 10));
    for (const int count : {0, -2}) {
        // The reply reports success, so the count alone must stop it from being applied.
        Reply(protoPB::FuYellowFire, count);
        // A negative count would have given 4 paper and 6 cinnabar back.
        EXPECT_EQ(PropCount(protoPB::FuYellowFire), -1) << count;
        EXPECT_EQ(MaterialCount(protoPB::YellowPaper), 7) << count;
        EXPECT_EQ(MaterialCount(protoPB::Cinnabar), 10) << count;
        EXPECT_EQ(Toast(), "") << count;
    }
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "MakeProp reply with count -2 ignored"));
}

}  // namespace
