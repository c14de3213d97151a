// The shop panel against the stand-in: choosing, the local checks, one
// purchase per reply, and the confirmation applied to the profile.
#include "shop/UINormalMall.h"

#include "shop/MallReplies.h"
#include "shop/ShopText.h"
#include "tests/shop/ShopPanelSupport.h"

using namespace shoptest;

namespace {

TEST(ShopTextTest, FillsEachPlaceOnceWhateverTheTextsHold) {
    EXPECT_EQ(shoptext::Fill(UINormalMall::conutFormat, "止血草", "3"), "止血草 × 3");
    // A name that holds a place mark is written as it is.
    EXPECT_EQ(shoptext::Fill(UINormalMall::conutFormat, "剑{1}", "3"), "剑{1} × 3");
    EXPECT_EQ(shoptext::Fill("[{0}]\r\n{1}\r\n", "{0}", "{1}"), "[{0}]\r\n{1}\r\n");
}

class UINormalMallTest : public ShopPanelTest {
  protected:
    void OpenWith(std::int32_t coin, protoPB::EMallTag tag = protoPB::PharmacyTag) {
        LogIn(Profile(coin, {{protoPB::Sword, 1}}, {{protoPB::Wood, 2}}));
        mall_ = Open<UINormalMall>("Prefab/UI/UINormalMall", tag);
        ASSERT_NE(mall_, nullptr);
    }
    // Taps the product cell with this product id.
    void Choose(int produceId) {
        for (InfoItem* cell : Cells(mall_->mallContent)) {
            const auto* item = std::any_cast<std::shared_ptr<const protoPB::MallItem>>(&cell->ExtentData());
            if (item != nullptr && (*item)->produceid() == produceId) {
                cell->selectBtn->Press();
                return;
            }
        }
        ADD_FAILURE() << "no cell for product " << produceId;
    }
    std::vector<protoPB::MallBuyRequest> Sent() {
        return SentUnder<protoPB::MallBuyRequest>(protoPB::MallRequest);
    }
    void Reply(protoPB::EServerError err, protoPB::EMallTag tag, int id, int count) {
        protoPB::MallBuyResponse res;
        res.set_err(err);
        res.set_tag(tag);
        res.set_productid(id);
        res.set_count(count);
        const std::string bytes = res.SerializeAsString();
        server_.SendToClient(
            Package(protoPB::MallRequest, std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
        Settle();
    }

    UINormalMall* mall_ = nullptr;
};

TEST_F(UINormalMallTest, StartsWithThePagesProductsTheBagAndTheCoins) {
    OpenWith(100);
    // Every prop and material product of the page gets a cell, in table order, badges hidden.
    const auto products = Cells(mall_->mallContent);
    ASSERT_EQ(products.size(), 5u);
    EXPECT_EQ(products[0]->PropType(), protoPB::ZhiXueCao);
    EXPECT_EQ(products[3]->PropType(), protoPB::FireBrand);
    // Props first, then materials.
    const auto bag = Cells(mall_->bagContent);
    ASSERT_EQ(bag.size(), 2u);
    EXPECT_EQ(bag[0]->PropType(), protoPB::Sword);
    EXPECT_EQ(bag[1]->Count(), 2);
    EXPECT_EQ(mall_->myCoinTxt->text(), "[我的金币]: 100");
    EXPECT_FALSE(mall_->countSlider->enabled());
    EXPECT_TRUE(Marked(mall_->mallContent).empty());
    EXPECT_TRUE(client_->cmdNotify->HasCallBack(protoPB::MallRequest));
}

TEST_F(UINormalMallTest, TheSliderOffersWhatTheCoinsBuy) {
    OpenWith(100);
    struct Case {
        int produceId;
        float max;
        const char* count;
        const char* cost;
    };
    // Each choice starts from the slider at the previous maximum, 0 or above:
    // either way the texts show the count the slider holds, 0.
    const Case cases[] = {
        {1, 3, "止血草 × 0", "0 金币"},
        {4, 5, "烈焰刀 × 0", "0 方块"},  // cubes are checked against the coins
        {2, 0, "金疮药 × 0", "0 金币"},  // priced above the coins
        {3, 0, "疾风靴 × 0", "0 金币"},  // a price of 0 offers nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.produceId);
        mall_->countSlider->SetValue(mall_->countSlider->maxValue());
        Choose(c.produceId);
        EXPECT_TRUE(mall_->countSlider->enabled());
        EXPECT_EQ(mall_->countSlider->maxValue(), c.max);
        EXPECT_EQ(mall_->countSlider->value(), 0);
        EXPECT_EQ(mall_->countTxt->text(), c.count);
        EXPECT_EQ(mall_->costTxt->text(), c.cost);
    }
    EXPECT_TRUE(log_.ContainsFragment(engine::LogLevel::Error, "has no positive price"));
    // The last choice alone is marked.
    EXPECT_EQ(Marked(mall_->mallContent), (std::vector<int>{2}));
    // Moving the slider writes the count and its cost.
    Choose(1);
    EXPECT_EQ(Marked(mall_->mallContent), (std::vector<int>{0}));
    mall_->countSlider->SetValue(2.6f);
    EXPECT_EQ(mall_->countSlider->value(), 3);
    EXPECT_EQ(mall_->countTxt->text(), "止血草 × 3");
    EXPECT_EQ(mall_->costTxt->text(), "90 金币");
}

TEST_F(UINormalMallTest, ABuyWithEnoughCoinsUpdatesCoinsBagAndShowsTheToast) {
    OpenWith(100);
    Choose(1);
    mall_->countSlider->SetValue(2);
    mall_->buyBtn->Press();
    ASSERT_TRUE(StepUntil([&] { return !mall_->IsPending(); }));
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].tag(), protoPB::PharmacyTag);
    EXPECT_EQ(sent[0].produceid(), 1);
    EXPECT_EQ(sent[0].count(), 2);
    EXPECT_EQ(Role().Coin(), 40);
    EXPECT_EQ(PropCount(protoPB::ZhiXueCao), 2);
    EXPECT_EQ(mall_->myCoinTxt->text(), "[我的金币]: 40");
    const auto bag = Cells(mall_->bagContent);
    ASSERT_EQ(bag.size(), 3u);
    EXPECT_EQ(bag[1]->PropType(), protoPB::ZhiXueCao);
    EXPECT_EQ(Toast(), "获得 止血草 × 2");
    // The client's copy and the server's agree.
    EXPECT_EQ(Stored().coin(), 40);
    EXPECT_EQ(Props(Stored()).at(protoPB::ZhiXueCao), 2);
    // The choice, the maximum and the value stay.
    EXPECT_EQ(mall_->countSlider->maxValue(), 3);
    EXPECT_EQ(mall_->countSlider->value(), 2);
    EXPECT_TRUE(RedNotices().empty());
}

TEST_F(UINormalMallTest, LocalChecksAnswerWithARedNoticeAndSendNothing) {
    OpenWith(100);
    mall_->buyBtn->Press();  // nothing chosen
    Choose(2);               // priced above the coins: the slider stays at 0
    mall_->buyBtn->Press();
    Choose(1);
    mall_->countSlider->SetValue(3);
    Role().CostCoin(50);  // coins spent elsewhere since the choice
    mall_->buyBtn->Press();
    Choose(4);
    mall_->countSlider->SetValue(5);
    Role().CostCoin(45);
    mall_->buyBtn->Press();
    harness_.Step();
    EXPECT_EQ(RedNotices(), (std::vector<std::string>{"请选择商品", "请选择商品", "金币不足", "方块不足"}));
    Settle();
    EXPECT_TRUE(Sent().empty());
}

TEST_F(UINormalMallTest, ADoubleTapBuysOnce) {
    OpenWith(100);
    Choose(1);
    mall_->countSlider->SetValue(1);
    mall_->buyBtn->Press();
    EXPECT_FALSE(mall_->buyBtn->interactable());
    mall_->OnClickBuy();  // a second tap that reaches the panel all the same
    ASSERT_TRUE(StepUntil([&] { return !mall_->IsPending(); }));
    EXPECT_TRUE(mall_->buyBtn->interactable());
    mall_->buyBtn->Press();
    ASSERT_TRUE(StepUntil([&] { return !mall_->IsPending(); }));
    EXPECT_EQ(Sent().size(), 2u);
    EXPECT_EQ(Role().Coin(), 40);
    EXPECT_EQ(Stored().coin(), 40);
}

TEST_F(UINormalMallTest, AnUnansweredPurchaseFreesTheButtonAfterItsTimeout) {
    OpenWith(100);
    server_.SetAutoReply(false);
    Choose(1);
    mall_->countSlider->SetValue(1);
    mall_->buyBtn->Press();
    harness_.StepSeconds(UINormalMall::ReplyTimeout - 0.5f, 1.0f / 60);
    EXPECT_TRUE(mall_->IsPending());
    harness_.StepSeconds(1.0f, 1.0f / 60);
    EXPECT_FALSE(mall_->IsPending());
    EXPECT_TRUE(mall_->buyBtn->interactable());
}

TEST_F(UINormalMallTest, RepliesThatChangeNothing) {
    OpenWith(100);
    // A refusal is silent.
    Reply(protoPB::SE_MoneyNotEnough, protoPB::PharmacyTag, 1, 2);
    // A product the table does not have is ignored.
    Reply(protoPB::SE_NoneErr, protoPB::PharmacyTag, 42, 2);
    EXPECT_EQ(Role().Coin(), 100);
    EXPECT_EQ(Toast(), "");
    EXPECT_TRUE(RedNotices().empty());
    // A material product: no change to bag or coins, but the list is rebuilt and the toast shown.
    Reply(protoPB::SE_NoneErr, protoPB::PharmacyTag, 5, 3);
    EXPECT_EQ(Role().Coin(), 100);
    EXPECT_EQ(MaterialCount(protoPB::YellowPaper), -1);
    EXPECT_EQ(Toast(), "获得 黄纸 × 3");
    EXPECT_EQ(Cells(mall_->bagContent).size(), 2u);
}

TEST_F(UINormalMallTest, ASuccessWithoutAPositiveCountIsIgnored) {
    OpenWith(100);
    // Product 1 is a prop priced 30: a count below 1 must neither take the prop nor give coins.
    for (const int count : {0, -2}) {
        Reply(protoPB::SE_NoneErr, protoPB::PharmacyTag, 1, count);
        EXPECT_EQ(Role().Coin(), 100) << count;
        EXPECT_EQ(PropCount(protoPB::ZhiXueCao), -1) << count;
        EXPECT_EQ(Toast(), "") << count;
    }
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "MallRequest reply with count -2 ignored"));
}

TEST_F(UINormalMallTest, ClosingFreesTheZonesAndThePanelsView) {
    OpenWith(100);
    MallTrigger::IsInMall = true;
    mall_->closeBtn->Press();
    // The view goes at once: another panel may start before this one is gone.
    auto* replies = client_->GetComponent<MallReplies>();
    ASSERT_NE(replies, nullptr);
    EXPECT_FALSE(replies->IsShown(protoPB::MallRequest));
    harness_.Step();
    EXPECT_FALSE(MallTrigger::IsInMall);
    EXPECT_EQ(engine::GameObject::FindObjectOfType<UINormalMall>(), nullptr);
    EXPECT_FALSE(replies->IsShown(protoPB::MallRequest));
    // The reply handler stays for the session.
    EXPECT_TRUE(client_->cmdNotify->HasCallBack(protoPB::MallRequest));
    EXPECT_EQ(Played(), (std::vector<std::string>{"popwindow", "click"}));
}

TEST_F(UINormalMallTest, AReplyAfterThePanelClosedStillReachesTheProfile) {
    OpenWith(100);
    server_.SetAutoReply(false);
    Choose(1);
    mall_->countSlider->SetValue(2);
    mall_->buyBtn->Press();
    Settle();
    ASSERT_EQ(Sent().size(), 1u);
    mall_->closeBtn->Press();
    harness_.Step();
    ASSERT_EQ(engine::GameObject::FindObjectOfType<UINormalMall>(), nullptr);
    // The server has taken the coins: the profile follows with no panel to show it.
    Reply(protoPB::SE_NoneErr, protoPB::PharmacyTag, 1, 2);
    EXPECT_EQ(Role().Coin(), 40);
    EXPECT_EQ(PropCount(protoPB::ZhiXueCao), 2);
    EXPECT_EQ(Toast(), "");
    // The next panel starts from the followed profile and shows its own replies.
    mall_ = Open<UINormalMall>("Prefab/UI/UINormalMall", protoPB::PharmacyTag);
    ASSERT_NE(mall_, nullptr);
    EXPECT_EQ(mall_->myCoinTxt->text(), "[我的金币]: 40");
    Reply(protoPB::SE_NoneErr, protoPB::PharmacyTag, 1, 1);
    EXPECT_EQ(mall_->myCoinTxt->text(), "[我的金币]: 10");
    EXPECT_EQ(Toast(), "获得 止血草 × 1");
}

TEST_F(UINormalMallTest, ABuyWithExactlyEnoughCoinsGoesThrough) {
    OpenWith(90);
    Choose(1);
    EXPECT_EQ(mall_->countSlider->maxValue(), 3);
    mall_->countSlider->SetValue(3);
    mall_->buyBtn->Press();
    ASSERT_TRUE(StepUntil([&] { return !mall_->IsPending(); }));
    harness_.Step();
    EXPECT_TRUE(RedNotices().empty());
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0].count(), 3);
    EXPECT_EQ(Role().Coin(), 0);
    EXPECT_EQ(PropCount(protoPB::ZhiXueCao), 3);
    EXPECT_EQ(Stored().coin(), 0);
    EXPECT_EQ(mall_->myCoinTxt->text(), "[我的金币]: 0");
}

TEST_F(UINormalMallTest, ASuccessForAProductThatNamesNoPropAppliesNothing) {
    OpenWith(100, protoPB::WeaponTag);
    Reply(protoPB::SE_NoneErr, protoPB::WeaponTag, 7, 2);
    EXPECT_EQ(Role().Coin(), 100);
    EXPECT_EQ(PropCount(-1), -1);
    EXPECT_EQ(Cells(mall_->bagContent).size(), 2u);
    EXPECT_EQ(Toast(), "");
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Error,
                              "MallRequest reply for product 7 that names no prop: nothing applied"));
}

}  // namespace
