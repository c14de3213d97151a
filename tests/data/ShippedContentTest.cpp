/*
 * Loads the shipped config tables through ConfigStore and checks that they agree with each other
 * and with the asset files. The tests share no state: each builds the readers it needs, so they
 * can run in any order. The template and scene tests gather names into a set and pass it to
 * ExpectEveryFileShips, while pictures and sounds are actually loaded. The lobby test parses the
 * scene's JSON itself and finds labels through LayoutText. Lookups that are dereferenced next are
 * mostly guarded by ASSERT, the remaining checks by EXPECT, so one run can report several bad
 * records.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "data/ConfigStore.h"
#include "data/LevelCfg.h"
#include "data/MallCfgData.h"
#include "data/PawnCfg.h"
#include "data/PropConfig.h"
#include "data/PropMakeCfg.h"
#include "data/PropMaterialConfig.h"
#include "data/RoomData.h"
#include "data/SpriteLoader.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Resources.h"
#include "engine/platform/IniFile.h"
#include "engine/platform/LogCapture.h"

namespace pb = protoPB;

// The shipped tables are authored for play: they must stay consistent with
// each other, name only what ships, and give every feature of the match
// something to act on. Unusual values that tests need live in the fixtures.
namespace {

std::filesystem::path Asset(const std::string& path) {
    return std::filesystem::path(KORVANE_ASSETS_DIR) / path;
}

// Every template or scene of `names` (path stems below `root`) ships. The match's
// templates arrive in one piece: until the first of them ships, none is looked for.
void ExpectEveryFileShips(const std::string& root, const std::set<std::string>& names) {
    // An empty set has to fail here, because none_of is true for an empty range and the test would
    // otherwise be skipped as if nothing had shipped yet.
    ASSERT_FALSE(names.empty()) << root;
    const auto ships = [&](const std::string& name) {
        return std::filesystem::exists(Asset(root + name + ".json"));
    };
    // With names a and b, neither file present means a skip, but a alone present makes b a
    // failure. GTEST_SKIP returns only from this helper, so callers keep the call as their last
    // statement.
    if (std::none_of(names.begin(), names.end(), ships)) {
        GTEST_SKIP() << "no template below " << root << " ships yet";
    }
    for (const auto& name : names) EXPECT_TRUE(ships(name)) << root << name;
}

TEST(ShippedContent, EveryPropTypeHasARecordKeyedByItsOwnType) {
    const PropConfig props(ConfigStore::Reader());
    // Walks every integer between the two enumerators, so a number in the range without a record
    // fails. A prop type added after the last one is checked only once this bound moves.
    for (int t = pb::Gold; t <= pb::FuYellowTushi; ++t) {
        const auto record = props.GetPropItem(static_cast<pb::EPropType>(t));
        ASSERT_NE(record, nullptr) << t;
        // The record repeats its key in its own field; this catches an entry filed under another
        // prop's type.
        EXPECT_EQ(record->proptype(), t);
        EXPECT_FALSE(record->name().empty()) << t;
        EXPECT_FALSE(record->description().empty()) << t;
    }
}

TEST(ShippedContent, PropsCoverEveryEffectParentAndBufferField) {
    const PropConfig props(ConfigStore::Reader());
    std::set<int> effects, parents, fields;
    // The sets hold the distinct values found over the whole table. They are compared for equality
    // below, so a value that no prop uses any more fails, and so does a new one that is not
    // listed.
    for (const auto& [type, p] : props.AllProps()) {
        effects.insert(p->effecttype());
        parents.insert(p->parent());
        if (p->effecttype() != pb::PeBuffer) continue;
        // Captured anew for each buffer, so an error logged by the field lookup is counted against
        // this prop alone.
        engine::LogCapture log;
        // A buffer without a field would change nothing.
        EXPECT_FALSE(p->effectparam().empty()) << p->name();
        fields.insert(PropConfig::GetBufferRoleField(p->effectparam()));
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u) << p->effectparam();
    }
    EXPECT_EQ(effects, (std::set<int>{pb::PeNone, pb::PeAttack, pb::PeDrop, pb::PeBuffer, pb::PeFlySpell,
                                      pb::PeSpawnAttack}));
    EXPECT_EQ(parents, (std::set<int>{pb::Origin, pb::Target, pb::Owner, pb::TargetPosition}));
    // Every buffer acts on a field a buffer changes; one on "RfState" would do nothing when used.
    EXPECT_EQ(fields, (std::set<int>{pb::RfBlood, pb::RfAlpha, pb::RfSpeed}));
}

TEST(ShippedContent, LastingEffectsEndTheWayTheyPlay) {
    const PropConfig props(ConfigStore::Reader());
    for (const auto& [type, p] : props.AllProps()) {
        SCOPED_TRACE(p->name());
        // The end of a delayed attack strikes; a value above 0 would heal its victims.
        if (p->effecttype() == pb::PeAttack && p->delaychecktargettime() > 0) {
            // Zero is allowed: an end value of -20 or 0 passes, 5 fails. Attacks without a delay
            // are left out by the condition above.
            EXPECT_LE(p->durendeffectparamvalue(), 0);
        }
        // Stealth hides while its value is above 0, so its end value must show the pawn again.
        if (p->effecttype() == pb::PeBuffer &&
            PropConfig::GetBufferRoleField(p->effectparam()) == pb::RfAlpha) {
            // Both halves are needed: 1 while it lasts and 0 at the end passes, whereas 1 and 1
            // would leave the pawn hidden.
            EXPECT_GT(p->effectparamvalue(), 0);
            EXPECT_LE(p->durendeffectparamvalue(), 0);
        }
    }
}

TEST(ShippedContent, PropsCoverEveryKindOfAttackDropAndSpell) {
    const PropConfig props(ConfigStore::Reader());
    // Each flag is OR-ed over the whole table, so one matching prop is enough to set it and later
    // props cannot clear it.
    bool hurtNow = false, heal = false, delayedHurtingEnd = false;
    bool trap = false, pickUp = false, fly = false, colliderSpell = false, plainSpell = false;
    int weapons = 0, traps = 0;
    for (const auto& [type, p] : props.AllProps()) {
        const bool delayed = p->delaychecktargettime() > 0;
        switch (p->effecttype()) {
            case pb::PeAttack:
                hurtNow |= !delayed && p->effectparamvalue() < 0;
                heal |= !delayed && p->effectparamvalue() > 0;
                // The delay, the lasting effect and the end value must come together on one prop;
                // two props with half of them each do not count.
                delayedHurtingEnd |=
                    delayed && !p->dureffectanime().empty() && p->durendeffectparamvalue() <= 0;
                break;
            case pb::PeDrop:
                trap |= p->istrigger();
                traps += p->istrigger() ? 1 : 0;
                // A drop that is neither a trigger nor names a template counts as neither trap nor
                // pick-up.
                pickUp |= !p->istrigger() && !p->prefabname().empty();
                break;
            case pb::PeFlySpell:
                // A flying spell needs distance, speed and both effect names on the same record to
                // count.
                fly |= p->flydistance() > 0 && p->flyspeed() > 0 && !p->dureffectanime().empty() &&
                       !p->effectanime().empty();
                break;
            case pb::PeSpawnAttack:
                // One prop sets just one of these two flags, so the table needs at least two spawn
                // attacks, one with a collider and one without.
                colliderSpell |= p->iscollider();
                plainSpell |= !p->iscollider();
                break;
            default:
                break;
        }
        // Counted outside the switch, since a weapon may have any effect type.
        weapons += p->isweapon() ? 1 : 0;
    }
    EXPECT_TRUE(hurtNow && heal && delayedHurtingEnd);
    EXPECT_TRUE(trap && pickUp && fly && colliderSpell && plainSpell);
    EXPECT_EQ(traps, 1);  // the only prop with a trap template is FuYellowFire
    EXPECT_TRUE(props.GetPropItem(pb::FuYellowFire)->istrigger());
    for (auto w : {pb::Sword, pb::FireBrand, pb::LongSword, pb::TuLongDao}) {
        EXPECT_TRUE(props.GetPropItem(w)->isweapon()) << w;
    }
    // The four props above are weapons and the total is four, so no other prop may be marked as
    // one. A new weapon has to be added to both the list and the count.
    EXPECT_EQ(weapons, 4);
}

TEST(ShippedContent, RoomsNameTheScenesWeShip) {
    const RoomData rooms("Config/", ConfigStore::Reader());
    const std::pair<pb::EGameType, const char*> expected[] = {
        {pb::GTCave, "CaveScene"}, {pb::GTSolo, "GameScene"}, {pb::GTFoyer, "FoyerScene"}};
    std::set<std::string> showNames;
    for (const auto& [type, scene] : expected) {
        const auto room = rooms.GetRoomCfg(type);
        ASSERT_NE(room, nullptr) << type;
        EXPECT_EQ(room->scenename(), scene);
        EXPECT_GT(room->maxrolecount(), 0);
        EXPECT_FALSE(room->backgroundsound().empty());
        showNames.insert(room->showname());
        // Looking the room up by its shown name must lead back to the same record. Two rooms with
        // one name would break this for one of them, and the set size below would drop to 2.
        EXPECT_EQ(rooms.GetRoomCfgByShowName(room->showname()), room);
    }
    EXPECT_EQ(showNames.size(), 3u);
    // Encoded through the map's wire view, so the authored order is the searched order.
    std::vector<std::string> keys;
    for (const auto& [key, room] : rooms.GetAllRoomCfg()) keys.push_back(key);
    // Compared as a vector, so the order matters as well as the keys, and a fourth room fails
    // until it is listed here.
    EXPECT_EQ(keys, (std::vector<std::string>{"cave", "solo", "foyer"}));
    // Only the difference is fixed, not which of the two rooms waits for a start.
    EXPECT_NE(rooms.GetRoomCfg(pb::GTCave)->isneedstartgame(),
              rooms.GetRoomCfg(pb::GTSolo)->isneedstartgame());
}

TEST(ShippedContent, LevelsOneToTenRiseInExperienceAndHaveBlood) {
    const LevelCfg levels("Config/", ConfigStore::Reader());
    // Starting from 0 makes level 1 need positive experience too. The rise is strict: 100 followed
    // by 100 fails.
    int previousExp = 0;
    for (int lv = 1; lv <= 10; ++lv) {
        const auto level = levels.GetLevelCfg(lv);
        ASSERT_NE(level, nullptr) << lv;
        EXPECT_GT(level->exp(), previousExp);
        EXPECT_GT(level->blood(), 0);
        previousExp = level->exp();
    }
}

TEST(ShippedContent, RecipesUseKnownPropsAndMaterials) {
    const PropConfig props(ConfigStore::Reader());
    const PropMaterialConfig materials("Config/", ConfigStore::Reader());
    const PropMakeCfg recipes("Config/", ConfigStore::Reader());
    // Created after the tables are built, so it counts errors from the lookups below and not from
    // loading.
    engine::LogCapture log;
    for (int m = pb::YellowPaper; m <= pb::Wood; ++m) {
        const auto material = materials.GetMaterial(static_cast<pb::EPropMaterial>(m));
        ASSERT_NE(material, nullptr) << m;
        EXPECT_FALSE(material->name().empty() || material->texture().empty() || material->prefab().empty());
    }
    // One recipe cannot have both a single material and several, so fewer than two could not
    // satisfy the flags below.
    ASSERT_GE(recipes.Data().size(), 2u);
    bool several = false, single = false;
    for (const auto& [prop, recipe] : recipes.Data()) {
        EXPECT_NE(props.GetPropItem(prop), nullptr) << prop;
        for (const auto& item : recipe->materials()) {
            EXPECT_NE(materials.GetMaterial(item.type()), nullptr);
            EXPECT_GT(item.count(), 0);
        }
        // A recipe without materials sets neither flag.
        several |= recipe->materials_size() >= 2;
        single |= recipe->materials_size() == 1;
    }
    EXPECT_TRUE(several && single);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

TEST(ShippedContent, ShopSellsKnownPropsForCoinsOnEveryPage) {
    const MallCfgData mall("Config/", ConfigStore::Reader());
    const PropConfig props(ConfigStore::Reader());
    for (auto tag : {pb::MainMallTag, pb::PharmacyTag, pb::MakePropTag, pb::WeaponTag}) {
        const auto page = mall.GetMallTagData(tag);
        ASSERT_NE(page, nullptr) << tag;
        EXPECT_GT(page->itemlist_size(), 0);
        // Declared inside the page loop, so ids are compared within one page only.
        std::set<int> ids;
        for (const auto& item : page->itemlist()) {
            SCOPED_TRACE(item.name());
            // The shop panel checks and charges coins, and only props change the profile.
            EXPECT_EQ(item.producttype(), pb::ProduceProp);
            EXPECT_EQ(item.pricetype(), pb::PTGold);
            EXPECT_GT(item.pricevalue(), 0);
            EXPECT_GT(item.productcount(), 0);
            // insert reports false in second when the id is already there: with ids 1, 2, 1 the
            // third item fails.
            EXPECT_TRUE(ids.insert(item.produceid()).second) << "id " << item.produceid() << " twice";
            engine::LogCapture log;
            // The subtype is text in the table and is resolved to a prop number here. It must
            // resolve without an error and to a value above 0 before it is cast to a prop type.
            const int prop = MallCfgData::GetSubType(item);
            EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
            ASSERT_GT(prop, 0) << item.subproducttype();
            const auto record = props.GetPropItem(static_cast<pb::EPropType>(prop));
            ASSERT_NE(record, nullptr) << item.subproducttype();
            // The item carries its own copy of the prop's name, so renaming a prop means renaming
            // its shop entries too.
            EXPECT_EQ(item.name(), record->name());
        }
    }
    // Product ids count per page: the same id names different goods on two pages.
    EXPECT_NE(mall.GetMallItem(pb::PharmacyTag, 1)->name(), mall.GetMallItem(pb::WeaponTag, 1)->name());
}

TEST(ShippedContent, PawnsHaveNamesTemplatesAndBlood) {
    const PawnCfg pawns(ConfigStore::Reader());
    bool withDeadEffect = false, withBag = false;
    for (int id : {1, 2}) {
        const auto pawn = pawns.GetPawnCfg(id);
        ASSERT_NE(pawn, nullptr) << id;
        EXPECT_FALSE(pawn->name().empty() || pawn->prefab().empty());
        EXPECT_GT(pawn->blood(), 0);
        withDeadEffect |= !pawn->deadeffect().empty();
        // A pawn with a dead effect can only set the first flag and one without only the second,
        // so the two ids must differ in this. The bag counts only when it holds both props and
        // materials.
        withBag |= pawn->deadeffect().empty() && pawn->bagprops_size() > 0 && pawn->bagmaterials_size() > 0;
    }
    EXPECT_TRUE(withDeadEffect && withBag);
}

TEST(ShippedContent, PawnsNameKnownPropsAndMaterials) {
    const PawnCfg pawns(ConfigStore::Reader());
    const PropConfig props(ConfigStore::Reader());
    const PropMaterialConfig materials("Config/", ConfigStore::Reader());
    // Opened after the three tables are built; the attack prop and the bag entries must then
    // resolve without logging an error.
    engine::LogCapture log;
    for (int id : {1, 2}) {
        const auto pawn = pawns.GetPawnCfg(id);
        ASSERT_NE(pawn, nullptr) << id;
        EXPECT_NE(props.GetPropItem(static_cast<pb::EPropType>(pawn->attackprop())), nullptr) << id;
        for (const auto& item : pawn->bagprops())
            EXPECT_NE(props.GetPropItem(item.proptype()), nullptr) << id;
        for (const auto& item : pawn->bagmaterials())
            EXPECT_NE(materials.GetMaterial(item.type()), nullptr) << id;
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

TEST(ShippedContent, EveryNamedPropTemplateShips) {
    const PropConfig props(ConfigStore::Reader());
    std::set<std::string> names;
    for (const auto& [type, p] : props.AllProps()) {
        // A template is optional for a prop, so empty names are passed over; the set makes a
        // shared template be looked up once.
        if (!p->prefabname().empty()) names.insert(p->prefabname());
    }
    ExpectEveryFileShips("Prefab/Prop/", names);
}

TEST(ShippedContent, EveryNamedEffectTemplateShips) {
    const PropConfig props(ConfigStore::Reader());
    const PawnCfg pawns(ConfigStore::Reader());
    std::set<std::string> names;
    for (const auto& [type, p] : props.AllProps()) {
        // Both effects of a prop and the pawns' dead effects go into one set because they ship in
        // the same folder.
        if (!p->effectanime().empty()) names.insert(p->effectanime());
        if (!p->dureffectanime().empty()) names.insert(p->dureffectanime());
    }
    for (int id : {1, 2}) {
        if (const auto pawn = pawns.GetPawnCfg(id); pawn && !pawn->deadeffect().empty()) {
            names.insert(pawn->deadeffect());
        }
    }
    ExpectEveryFileShips("Prefab/ParticleEffect/", names);
}

TEST(ShippedContent, EveryNamedPawnTemplateShips) {
    const PawnCfg pawns(ConfigStore::Reader());
    std::set<std::string> names;
    for (int id : {1, 2}) {
        // Unlike the optional names of props, an empty prefab is not filtered here and would be
        // looked for as a file called ".json". PawnsHaveNamesTemplatesAndBlood requires it to be
        // filled in.
        if (const auto pawn = pawns.GetPawnCfg(id)) names.insert(pawn->prefab());
    }
    ExpectEveryFileShips("Prefab/Role/", names);
}

TEST(ShippedContent, EveryNamedMaterialTemplateShips) {
    const PropMaterialConfig materials("Config/", ConfigStore::Reader());
    std::set<std::string> names;
    for (int m = pb::YellowPaper; m <= pb::Wood; ++m) {
        // A missing material is passed over here because RecipesUseKnownPropsAndMaterials already
        // fails on it.
        if (const auto material = materials.GetMaterial(static_cast<pb::EPropMaterial>(m))) {
            names.insert(material->prefab());
        }
    }
    ExpectEveryFileShips("Prefab/PropMaterial/", names);
}

TEST(ShippedContent, EveryRoomSceneShips) {
    const RoomData rooms("Config/", ConfigStore::Reader());
    std::set<std::string> scenes;
    // Takes the scenes from the whole room table, so a newly added room is covered without a
    // change here.
    for (const auto& [key, room] : rooms.GetAllRoomCfg()) scenes.insert(room.scenename());
    ExpectEveryFileShips("Scenes/", scenes);
}

TEST(ShippedContent, EveryNamedPictureShips) {
    const PropConfig props(ConfigStore::Reader());
    const PropMaterialConfig materials("Config/", ConfigStore::Reader());
    for (const auto& [type, p] : props.AllProps()) {
        // A prop may go without a picture, but the materials below get no such exception: each one
        // must yield a texture.
        if (p->texturename().empty()) continue;
        EXPECT_NE(SpriteLoader::Load("Texture/Prop/" + p->texturename()), nullptr) << p->texturename();
    }
    for (int m = pb::YellowPaper; m <= pb::Wood; ++m) {
        EXPECT_NE(materials.GetTexture(static_cast<pb::EPropMaterial>(m)), nullptr) << m;
    }
}

TEST(ShippedContent, EveryNamedSoundShips) {
    // Comes before the first Load of an AudioClip, which depends on a registered loader.
    engine::AudioClip::RegisterLoader();
    const PropConfig props(ConfigStore::Reader());
    const RoomData rooms("Config/", ConfigStore::Reader());
    std::set<std::string> clips;
    for (const auto& [type, p] : props.AllProps()) {
        if (!p->usesound().empty()) clips.insert(p->usesound());
    }
    for (const auto& [key, room] : rooms.GetAllRoomCfg()) clips.insert(room.backgroundsound());
    // Without this an empty set would pass, as the loop below would check nothing.
    ASSERT_FALSE(clips.empty());
    for (const auto& clip : clips) {
        EXPECT_NE(engine::Resources::Load<engine::AudioClip>("Sounds/" + clip), nullptr) << clip;
    }
}

TEST(ShippedContent, StringTableHoldsBothMissionTexts) {
    const auto text = ConfigStore::Read("Config/Strings");
    ASSERT_TRUE(text.has_value());
    const auto ini = engine::IniFile::Parse(*text);
    EXPECT_FALSE(ini.Get("Mission", "Mission_0").empty());
    const std::string start = ini.Get("Mission", "Mission_1");
    // Looks for a backslash followed by the letter n, two characters, not for a line break: the
    // parsed text must still hold the escape as it was written.
    EXPECT_NE(start.find("\\n"), std::string::npos);
    // Every timed room's start shows mission 1, the duel arena's too: it names no cave.
    EXPECT_EQ(start.find("洞"), std::string::npos) << start;
}

// The text of the first Text component of the object at `path` (names split by '/').
std::string LayoutText(const nlohmann::json& node, const std::vector<std::string>& path, std::size_t at = 0) {
    // The whole path has been matched, so this node is the target. The result is empty both when
    // it has no Text component and when that text is blank.
    if (at == path.size()) {
        for (const auto& c : node.value("components", nlohmann::json::array())) {
            if (c.value("type", "") == "Text") return c["fields"].value("text", "");
        }
        return {};
    }
    for (const auto& child : node.value("children", nlohmann::json::array())) {
        // A direct child with the right name uses up one path element and decides the result at
        // once; its siblings are not tried even if it yields nothing.
        if (child.value("name", "") == path[at]) return LayoutText(child, path, at + 1);
    }
    // Without a direct match the search goes deeper with the same path element, so levels may be
    // left out of the path. For example, {"MallPanel", "Label"} finds Label in Canvas > MallPanel
    // > Tabs > Label: Canvas and Tabs are passed through without advancing `at`.
    for (const auto& child : node.value("children", nlohmann::json::array())) {
        if (const std::string found = LayoutText(child, path, at); !found.empty()) return found;
    }
    return {};
}

TEST(ShippedContent, TheLobbyShopPanelsTabsReadApart) {
    std::ifstream in(Asset("Scenes/Lobby.json"));
    // The last argument turns exceptions off, so a missing or malformed file gives a discarded
    // value, which the next line reports as a plain failure.
    const auto lobby = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(lobby.is_discarded());
    nlohmann::json root;
    // The scene keeps its top objects under "objects" while LayoutText walks "children", so they
    // are hung below a made-up root. The root's own name is not part of the path.
    root["children"] = lobby.value("objects", nlohmann::json::array());
    const std::string first = LayoutText(root, {"MallPanel", "BtnTag1", "Label"});
    const std::string second = LayoutText(root, {"MallPanel", "BtnTag2", "Label"});
    // Checked before comparing, because one label that was not found would be empty and still
    // differ from the other.
    EXPECT_FALSE(first.empty());
    EXPECT_FALSE(second.empty());
    EXPECT_NE(first, second);
}

}  // namespace
