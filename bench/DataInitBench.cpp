// Start-up cost of the registry: every table parsed and indexed, every
// template cache filled, the string table read.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include <benchmark/benchmark.h>

#include "data/ConfigStore.h"
#include "data/Global.h"
#include "engine/platform/Log.h"
#include "protocol/Wire.h"
#include "protocol/protoPBWire.pb.h"

namespace pb = protoPB;

namespace {

// With 20 shipped props, for example, this gives 2,000 rows.
constexpr int kScale = 100;

// A table set kScale times the shipped one (20 props, 3 rooms, 10 levels, 5
// recipes, 4 shop pages, 7 materials, 2 pawns, 2 mission texts), every key
// distinct, every template name missing from the store (the slower path).
std::unordered_map<std::string, std::string> LargeTables() {
    // Keyed by the path the reader is asked for, without a file extension; a key that differs in
    // any character would count as a missing table.
    std::unordered_map<std::string, std::string> assets;

    pb::SkillJsonArray props;
    for (int i = 1; i <= 20 * kScale; ++i) {
        auto* p = props.add_itemlist();
        p->set_skillid(i);
        // The row number doubles as the type, so 2,000 rows have 2,000 different types even where
        // the enum has no name for the number.
        p->set_proptype(static_cast<pb::EPropType>(i));
        p->set_name("道具" + std::to_string(i));
        p->set_description("一件用于测量启动时间的道具，编号 " + std::to_string(i));
        p->set_effecttype(pb::PeAttack);
        p->set_effectparamvalue(-10);
        p->set_prefabname("Bench" + std::to_string(i));
        p->set_texturename("bench" + std::to_string(i));
        p->set_effectanime("FireBoom");
        p->set_usesound("blast");
    }
    assets["Config/PropCfg"] = ToByteString(props);

    // The wire form holds the map as a list of key and value entries, so each room is added as an
    // entry with its key set by hand.
    protoPBWire::RoomCfgMapWire rooms;
    for (int i = 1; i <= 3 * kScale; ++i) {
        auto* e = rooms.add_cfgmap();
        e->set_key("room" + std::to_string(i));
        auto* r = e->mutable_value();
        // Cycles through 2, 3, 1: room 1 gets 2, room 2 gets 3 and room 3 gets 1.
        r->set_type(static_cast<pb::EGameType>(i % 3 + 1));
        r->set_scenename("GameScene");
        r->set_maxrolecount(4);
        r->set_showname("房间" + std::to_string(i));
        r->set_backgroundsound("bg");
    }
    assets["Config/RoomCfg"] = ToByteString(rooms);

    pb::LevelCfgList levels;
    for (int i = 1; i <= 10 * kScale; ++i) {
        auto* l = levels.add_data();
        l->set_lev(i);
        l->set_exp(100 * i);
        l->set_damagebonus(i);
        l->set_blood(100 + i);
    }
    assets["Config/LevCfg"] = ToByteString(levels);

    pb::PropMakeFormulaList recipes;
    for (int i = 1; i <= 5 * kScale; ++i) {
        auto* f = recipes.add_data();
        f->set_prop(static_cast<pb::EPropType>(i));
        // Three materials per recipe, needing 1, 2 and 3 pieces, so 500 recipes hold 1,500
        // material entries.
        for (int m = 1; m <= 3; ++m) {
            auto* item = f->add_materials();
            item->set_type(static_cast<pb::EPropMaterial>(m));
            item->set_count(m);
        }
    }
    assets["Config/PropMakeCfg"] = ToByteString(recipes);

    pb::MallList mall;
    for (int t = 1; t <= 4 * kScale; ++t) {
        auto* tag = mall.add_tags();
        tag->set_tag(static_cast<pb::EMallTag>(t));
        // Product ids start again at 1 on each page; the page's tag is what differs. 400 pages
        // make 1,200 items.
        for (int i = 1; i <= 3; ++i) {
            auto* item = tag->add_itemlist();
            item->set_produceid(i);
            item->set_name("商品" + std::to_string(i));
            item->set_pricevalue(10 * i);
            item->set_pricetype(pb::PTGold);
            item->set_producttype(pb::ProduceProp);
            item->set_subproducttype("Sword");
        }
    }
    assets["Config/MallCfg"] = ToByteString(mall);

    pb::PropMaterialList materials;
    for (int i = 1; i <= 7 * kScale; ++i) {
        auto* m = materials.add_data();
        m->set_type(static_cast<pb::EPropMaterial>(i));
        m->set_name("材料" + std::to_string(i));
        m->set_texture("bench" + std::to_string(i));
        m->set_prefab("Bench" + std::to_string(i));
    }
    assets["Config/PropMaterialCfg"] = ToByteString(materials);

    pb::PawnCfgArray pawns;
    for (int i = 1; i <= 2 * kScale; ++i) {
        auto* p = pawns.add_data();
        p->set_id(i);
        p->set_name("怪物" + std::to_string(i));
        p->set_prefab("ai_bench");
        p->set_blood(100);
    }
    assets["Config/AICfg"] = ToByteString(pawns);

    std::string strings = "[Mission]\n";
    for (int i = 0; i < 2 * kScale; ++i) {
        // The doubled backslash writes a literal backslash and n into the text, keeping each entry
        // on one line; the plain \n after it ends the entry.
        strings += "Mission_" + std::to_string(i) + " = 第" + std::to_string(i) + "个任务\\n去找到宝物\n";
    }
    assets["Config/Strings"] = strings;
    return assets;
}

// Times repeated InitGlobalData calls on the one shared Global, so runs after the first start from
// a registry that is already filled. The reader is swapped outside the timed loop.
void RunInit(benchmark::State& state, const ConfigReader& read) {
    engine::Log::SetConsole(false);
    Global& g = Global::Instance();
    g.SetConfigReader(read);
    for (auto _ : state) {
        g.InitGlobalData();
        // Uses a result of the load so that the compiler cannot treat the work as unneeded.
        benchmark::DoNotOptimize(g.PropCfg.AllProps().size());
    }
    // Puts the normal reader back before returning: the one passed in may refer to a table map
    // that dies with the calling benchmark.
    g.SetConfigReader(ConfigStore::Reader());
    engine::Log::SetConsole(true);
}

void BM_InitGlobalData_Shipped(benchmark::State& state) {
    RunInit(state, ConfigStore::Reader());
}
BENCHMARK(BM_InitGlobalData_Shipped)->Unit(benchmark::kMicrosecond);

void BM_InitGlobalData_HundredTimes(benchmark::State& state) {
    // Built once before timing starts, so making the tables is not measured.
    const auto assets = LargeTables();
    // Holds assets by reference, which is sound because RunInit drops the reader before assets
    // goes out of scope.
    RunInit(state, [&assets](std::string_view path) -> std::optional<std::string> {
        const auto it = assets.find(std::string(path));
        if (it == assets.end()) return std::nullopt;
        // Returns a copy of the table's bytes, so that copy is part of the measured time.
        return it->second;
    });
}
BENCHMARK(BM_InitGlobalData_HundredTimes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
