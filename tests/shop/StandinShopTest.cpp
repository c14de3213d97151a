// The stand-in's shop: purchases against the stored coins, crafting against
// the stored materials, the developer's commands, and players kept in a file.
#include "tools/standin/lib/StandinShop.h"

#include <filesystem>
#include <fstream>

#include "data/Global.h"
#include "data/PropMakeCfg.h"
#include "net/BrindleNet.h"
#include "tests/net/NetTestSupport.h"
#include "tests/shop/ShopFixtures.h"
#include "tools/standin/lib/StandinAccounts.h"
#include "tools/standin/lib/StandinAccountsFile.h"
#include "tools/standin/lib/StandinBag.h"
#include "tools/standin/lib/StandinMatchTables.h"
#include "tools/standin/lib/StandinRoomMatch.h"
#include "tools/standin/lib/StandinServer.h"

using namespace shoptest;
using namespace std::chrono_literals;

namespace {

// Returns a new shop per call over the fixture tables. The outer lambda hands over a reader, not
// table contents, so the shop can ask for the tables itself.
StandinShop Shop() {
    return StandinShop([] { return Tables(); });
}

// Sets the count as given, with no check, so the cases below can ask for zero, negative and huge
// amounts and leave the refusal to the shop.
protoPB::MallBuyRequest Buy(protoPB::EMallTag tag, int id, int count) {
    protoPB::MallBuyRequest req;
    req.set_tag(tag);
    req.set_produceid(id);
    req.set_count(count);
    return req;
}

protoPB::MakePropRequest Make(protoPB::EPropType prop, int count) {
    protoPB::MakePropRequest req;
    req.set_prop(prop);
    req.set_count(count);
    return req;
}

}  // namespace

// Runs a table of purchases, each on a new profile of 100 coins and one sword, and checks the
// error code together with what is left in the profile. A refusal has to leave both coins and bag
// as they were.
TEST(StandinShop, PurchaseIsCheckedAgainstTheStoredCoins) {
    struct Case {
        const char* what;
        protoPB::MallBuyRequest req;
        protoPB::EServerError err;
        int coinsLeft;
        int zhiXueCao;
    };
    // The accepted rows cost 2 * 30 = 60 and 3 * 30 = 90; four would cost 120. In the 32-bit row,
    // 30 * 2147483647 wrapped to 32 bits would come out as -30 and look affordable, so the cost
    // has to be computed in a wider type. Product 2 exists only on the pharmacy page, so asking
    // for it under WeaponTag must not find it.
    const Case cases[] = {
        {"two at 30 of 100", Buy(protoPB::PharmacyTag, 1, 2), protoPB::SE_NoneErr, 40, 2},
        {"all the coins buy", Buy(protoPB::PharmacyTag, 1, 3), protoPB::SE_NoneErr, 10, 3},
        {"one too many", Buy(protoPB::PharmacyTag, 1, 4), protoPB::SE_MoneyNotEnough, 100, 0},
        {"price above the coins", Buy(protoPB::PharmacyTag, 2, 1), protoPB::SE_MoneyNotEnough, 100, 0},
        {"a cost beyond 32 bits", Buy(protoPB::PharmacyTag, 1, 2147483647), protoPB::SE_MoneyNotEnough, 100,
         0},
        {"count 0", Buy(protoPB::PharmacyTag, 1, 0), protoPB::SE_UnKownError, 100, 0},
        {"negative count", Buy(protoPB::PharmacyTag, 1, -3), protoPB::SE_UnKownError, 100, 0},
        {"price 0", Buy(protoPB::PharmacyTag, 3, 1), protoPB::SE_UnKownError, 100, 0},
        {"material product", Buy(protoPB::PharmacyTag, 5, 1), protoPB::SE_UnKownError, 100, 0},
        {"unknown product", Buy(protoPB::PharmacyTag, 9, 1), protoPB::SE_UnKownError, 100, 0},
        {"product of another page", Buy(protoPB::WeaponTag, 2, 1), protoPB::SE_UnKownError, 100, 0},
    };
    StandinShop shop = Shop();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each row, because an accepted purchase changes the role it is given; the
        // shop itself is shared by the rows.
        protoPB::RoleData role = Profile(100, {{protoPB::Sword, 1}}, {});
        EXPECT_EQ(shop.Buy(role, c.req), c.err);
        EXPECT_EQ(role.coin(), c.coinsLeft);
        const auto props = Props(role);
        // A refused purchase leaves no entry for the herb, and at() throws on a missing key, so
        // absence is read as 0.
        EXPECT_EQ(props.contains(protoPB::ZhiXueCao) ? props.at(protoPB::ZhiXueCao) : 0, c.zhiXueCao);
        // The sword was in the bag beforehand: rewriting the bag for a purchase must keep
        // unrelated entries.
        EXPECT_EQ(props.at(protoPB::Sword), 1);
    }
}

// The boundary of the coin check: 3 * 30 equals the 90 coins held, so a cost equal to the balance
// is accepted and leaves 0.
TEST(StandinShop, ExactlyEnoughCoinsBuy) {
    StandinShop shop = Shop();
    protoPB::RoleData role = Profile(90, {}, {});
    EXPECT_EQ(shop.Buy(role, Buy(protoPB::PharmacyTag, 1, 3)), protoPB::SE_NoneErr);
    EXPECT_EQ(role.coin(), 0);
    EXPECT_EQ(Props(role).at(protoPB::ZhiXueCao), 3);
    // With nothing left, the next one is refused.
    EXPECT_EQ(shop.Buy(role, Buy(protoPB::PharmacyTag, 1, 1)), protoPB::SE_MoneyNotEnough);
    EXPECT_EQ(Props(role).at(protoPB::ZhiXueCao), 3);
}

TEST(StandinShop, CraftingTakesTheRecipesMaterials) {
    StandinShop shop = Shop();
    // 7 paper and 10 cinnabar make at most 3 fire charms.
    protoPB::RoleData role =
        Profile(50, {{protoPB::FuYellowFire, 1}}, {{protoPB::YellowPaper, 7}, {protoPB::Cinnabar, 10}});
    // Four charms need 8 paper and 12 cinnabar, more than the 7 and 10 held. The refusal takes
    // nothing, not even the part that was available.
    EXPECT_EQ(shop.Make(role, Make(protoPB::FuYellowFire, 4)), protoPB::SE_MaterialNotEnough);
    EXPECT_EQ(Materials(role), (std::map<int, int>{{protoPB::YellowPaper, 7}, {protoPB::Cinnabar, 10}}));

    // Three charms take 6 paper and 9 cinnabar, leaving 1 of each. The 3 made are added to the 1
    // already held, and crafting costs no coins.
    EXPECT_EQ(shop.Make(role, Make(protoPB::FuYellowFire, 3)), protoPB::SE_NoneErr);
    EXPECT_EQ(Materials(role), (std::map<int, int>{{protoPB::YellowPaper, 1}, {protoPB::Cinnabar, 1}}));
    EXPECT_EQ(Props(role).at(protoPB::FuYellowFire), 4);
    EXPECT_EQ(role.coin(), 50);

    // A material used up leaves the bag.
    protoPB::RoleData exact = Profile(0, {}, {{protoPB::YellowPaper, 2}, {protoPB::Cinnabar, 3}});
    // Uses exactly 2 paper and 3 cinnabar. An entry left behind with count 0 would still show up
    // in Materials(), so the empty map proves that the entries were removed.
    EXPECT_EQ(shop.Make(exact, Make(protoPB::FuYellowFire, 1)), protoPB::SE_NoneErr);
    EXPECT_TRUE(Materials(exact).empty());

    // Missing a material entirely, a count of 0, no recipe, a recipe needing 0 of something.
    protoPB::RoleData noCinnabar = Profile(0, {}, {{protoPB::YellowPaper, 9}});
    EXPECT_EQ(shop.Make(noCinnabar, Make(protoPB::FuYellowFire, 1)), protoPB::SE_MaterialNotEnough);
    EXPECT_EQ(shop.Make(role, Make(protoPB::FuYellowFire, 0)), protoPB::SE_UnKownError);
    EXPECT_EQ(shop.Make(role, Make(protoPB::Sword, 1)), protoPB::SE_UnKownError);
    // This recipe asks for 0 rosin. It is refused as an error instead of being made for free.
    EXPECT_EQ(shop.Make(role, Make(protoPB::FuYellowThunder, 1)), protoPB::SE_UnKownError);
    EXPECT_EQ(Props(role).at(protoPB::FuYellowFire), 4);
}

// A new player's bag and what one match's map holds craft something on the
// shipped tables, in each kind of room a mission is played in.
TEST(StandinShop, ANewPlayerCraftsARecipeFromTheStartingBagAndOneMatchsMaterials) {
    // Reads the shipped tables, unlike Shop(), so this test depends on the real recipes and not on
    // the fixture ones.
    StandinShop shop([] { return ConfigStore::Reader(); });
    StandinMatchTables tables;
    const PropMakeCfg recipes(Global::ConfigPath, ConfigStore::Reader());
    ASSERT_FALSE(recipes.Data().empty());
    for (const protoPB::EGameType type : {protoPB::GTCave, protoPB::GTSolo}) {
        const auto room = tables.Room(type);
        ASSERT_NE(room, nullptr);
        ASSERT_GT(room->gametime(), 0) << room->scenename();
        StandinRoomMatch match;
        // Has to run before match.items is read below. The room is passed as a raw pointer, and
        // the local variable room keeps it alive for the whole iteration.
        match.Prepare(1, room.get(), tables.Arena(type), room->gametime(), 0.0);
        protoPB::RoleData profile = StandinAccounts::NewProfile();
        {
            // The block ends this helper's life before the profile is copied for the crafting
            // attempts.
            StandinBag bag(profile);
            for (const auto& [id, item] : match.items) {
                if (item.material) bag.AddMaterial(item.type, item.count);
            }
        }
        std::vector<std::string> crafted;
        for (const auto& [prop, formula] : recipes.Data()) {
            // Each recipe is tried on its own copy, since a successful Make uses up materials and
            // would otherwise starve the recipes tried after it.
            protoPB::RoleData tried = profile;
            // Recipes above the new player's level are passed over before any crafting is tried,
            // so they cannot make the test pass.
            if (formula->limitlevel() <= profile.level() &&
                shop.Make(tried, Make(prop, 1)) == protoPB::SE_NoneErr)
                crafted.push_back(protoPB::EPropType_Name(prop));
        }
        EXPECT_FALSE(crafted.empty()) << room->scenename();
    }
}

TEST(StandinShop, DebugCommandsChangeTheStoredProfile) {
    protoPB::RoleData role = Profile(100, {{protoPB::Sword, 1}}, {});
    protoPB::DebugRequest prop;
    prop.set_cmd("AddProp");
    prop.mutable_prop()->set_proptype(protoPB::Sword);
    prop.mutable_prop()->set_count(3);
    // Debug is called on the class, without a shop or tables. The 3 swords are added to the 1
    // held, giving 4.
    EXPECT_TRUE(StandinShop::Debug(role, prop));
    EXPECT_EQ(Props(role).at(protoPB::Sword), 4);

    protoPB::DebugRequest material;
    material.set_cmd("AddMaterial");
    material.mutable_material()->set_type(protoPB::Wood);
    material.mutable_material()->set_count(5);
    EXPECT_TRUE(StandinShop::Debug(role, material));
    EXPECT_EQ(Materials(role).at(protoPB::Wood), 5);

    protoPB::DebugRequest coin;
    coin.set_cmd("AddCoin");
    coin.set_intval(250);
    EXPECT_TRUE(StandinShop::Debug(role, coin));
    EXPECT_EQ(role.coin(), 350);
    // 350 + 2147483647 does not fit in 32 bits. The balance stops at the maximum instead of
    // wrapping to a negative number, and the command still reports success.
    coin.set_intval(2147483647);
    EXPECT_TRUE(StandinShop::Debug(role, coin));
    EXPECT_EQ(role.coin(), 2147483647);

    // A command without what it needs changes nothing.
    protoPB::DebugRequest bare;
    // The command is known but carries no prop message; the next one is an unknown command. Both
    // return false.
    bare.set_cmd("AddProp");
    EXPECT_FALSE(StandinShop::Debug(role, bare));
    bare.set_cmd("Teleport");
    EXPECT_FALSE(StandinShop::Debug(role, bare));
    EXPECT_EQ(Props(role).at(protoPB::Sword), 4);
}

namespace {

// A client logged in to a stand-in that keeps its players in a file.
class StandinAccountsFileTest : public testing::Test {
  protected:
    template <typename Message>
    void Send(BrindleNet& net, protoPB::EClientMsg cmd, const Message& message) {
        const std::string bytes = message.SerializeAsString();
        net.Send(Package::BuildSendPackage(cmd, std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
    }
    template <typename Message>
    Message Reply(PackageQueue& queue, protoPB::EClientMsg cmd) {
        // Takes the next package from the queue whatever it is, so replies must be read in the
        // order the server sends them. If none comes or the command differs, the expectation fails
        // and the caller still gets a message, possibly a default one.
        Message message;
        auto package = nettest::NextPackage(queue);
        EXPECT_TRUE(package && package->GetCmd() == cmd);
        if (package)
            message.ParseFromArray(package->GetData().data(), static_cast<int>(package->GetData().size()));
        return message;
    }
    // Logs in with the cookie; the profile of the reply.
    std::optional<protoPB::RoleData> Login(StandinServer& server, const std::string& cookie,
                                           const std::function<void(BrindleNet&, PackageQueue&)>& then = {}) {
        // Declared before the net that is built on it, so it is destroyed after it.
        PackageQueue queue;
        BrindleNet net(queue);
        net.Connect("127.0.0.1", server.Port());
        // Without this the first Reply would take the connect event for the login answer.
        nettest::NextPackage(queue);  // the connect event
        protoPB::RequestLogin login;
        login.set_cookie(cookie);
        Send(net, protoPB::ReqLogin, login);
        const auto res = Reply<protoPB::LoginResponse>(queue, protoPB::ReqLogin);
        if (!res.state()) return std::nullopt;
        // Runs while the connection is still open. The login response was parsed before it, so the
        // returned profile shows the state before anything the callback buys.
        if (then) then(net, queue);
        return res.roleinfo();
    }

    nettest::TempDir dir_;
};

}  // namespace

TEST_F(StandinAccountsFileTest, APurchaseOutlivesARestart) {
    const std::string file = (dir_.Path() / "accounts").string();
    std::string cookie;
    {
        // The enclosing block destroys this server before the restarted one opens the same file,
        // so the later login can only draw on what was kept there.
        StandinServer server;
        server.SetShopTables(Tables());
        server.KeepAccountsIn(file);
        cookie = server.AddPlayer("abc");
        const auto before = Login(server, cookie, [&](BrindleNet& net, PackageQueue& queue) {
            Send(net, protoPB::MallRequest, Buy(protoPB::PharmacyTag, 1, 2));
            const auto res = Reply<protoPB::MallBuyResponse>(queue, protoPB::MallRequest);
            EXPECT_EQ(res.err(), protoPB::SE_NoneErr);
            EXPECT_EQ(res.tag(), protoPB::PharmacyTag);
            EXPECT_EQ(res.productid(), 1);
            EXPECT_EQ(res.count(), 2);
            // Four swords cost 1200 against the 940 coins left, so this is refused and must not
            // affect the totals checked later.
            Send(net, protoPB::MallRequest, Buy(protoPB::WeaponTag, 1, 4));
            EXPECT_EQ(Reply<protoPB::MallBuyResponse>(queue, protoPB::MallRequest).err(),
                      protoPB::SE_MoneyNotEnough);
        });
        ASSERT_TRUE(before);
        // A second login in the same run sees the purchase too.
        const auto again = Login(server, cookie);
        ASSERT_TRUE(again);
        // The first login's profile predates the purchase, hence the difference of 2 * 30.
        EXPECT_EQ(again->coin(), before->coin() - 60);
    }
    // It holds login cookies: nobody but its owner may read it.
    const auto perms = std::filesystem::status(file).permissions();
    EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
    StandinServer restarted;
    restarted.KeepAccountsIn(file);
    const auto after = Login(restarted, cookie);
    ASSERT_TRUE(after);
    // A player added without a profile starts with 1000 coins.
    EXPECT_EQ(after->coin(), 1000 - 60);
    EXPECT_EQ(Props(*after).at(protoPB::ZhiXueCao), 2);
    EXPECT_FALSE(Login(restarted, "not-a-cookie"));
}

TEST_F(StandinAccountsFileTest, BrokenLinesAreSkipped) {
    const auto path = dir_.Path() / "accounts";
    std::map<std::string, StandinWorld::Player> players;
    players["c1"] = {"名字", Profile(7, {{protoPB::Sword, 2}}, {})};
    {
        // The inner block closes the stream, so everything is written out before Load reads the
        // file.
        std::ofstream out(path);
        // Appends to one good record a line broken in its second field, one broken in its third,
        // and an empty line. Only c1 may load, and the bad lines must not stop it.
        out << StandinAccountsFile::Encode(players) << "c2\tzz\t00\n"
            << "c3\t61\t0g\n"
            << "\n";
    }
    const auto loaded = StandinAccountsFile(path).Load();
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded.at("c1").name, "名字");
    EXPECT_EQ(loaded.at("c1").profile.coin(), 7);
    EXPECT_EQ(Props(loaded.at("c1").profile).at(protoPB::Sword), 2);
    // A file that does not exist loads as no players, as on a first run.
    EXPECT_TRUE(StandinAccountsFile(dir_.Path() / "missing").Load().empty());
}
