#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include "data/ConfigStore.h"
#include "protocol/OrderedMaps.h"
#include "protocol/protoPB.pb.h"

namespace shoptest {

// Shop pages with the prices the checks turn on: 30 and 101 against 100
// coins, a price of 0, one priced in cubes, and a material product; a weapon
// whose table names no prop.
inline constexpr const char* kMall = R"(
Tags { Tag: PharmacyTag
  ItemList { ProduceId: 1 Name: "止血草" PriceValue: 30 PriceType: PTGold ProductType: ProduceProp SubProductType: "ZhiXueCao" }
  ItemList { ProduceId: 2 Name: "金疮药" PriceValue: 101 PriceType: PTGold ProductType: ProduceProp SubProductType: "JinChuangYao" }
  ItemList { ProduceId: 3 Name: "疾风靴" PriceValue: 0 PriceType: PTGold ProductType: ProduceProp SubProductType: "Shoes" }
  ItemList { ProduceId: 4 Name: "烈焰刀" PriceValue: 20 PriceType: PTCube ProductType: ProduceProp SubProductType: "FireBrand" }
  ItemList { ProduceId: 5 Name: "黄纸" PriceValue: 10 PriceType: PTGold ProductType: ProduceMaterial SubProductType: "YellowPaper" } }
Tags { Tag: WeaponTag
  ItemList { ProduceId: 1 Name: "青锋剑" PriceValue: 300 PriceType: PTGold ProductType: ProduceProp SubProductType: "Sword" }
  ItemList { ProduceId: 7 Name: "无名刀" PriceValue: 10 PriceType: PTGold ProductType: ProduceProp SubProductType: "NoSuchProp" } }
)";

// 2 yellow paper and 3 cinnabar per fire charm; a recipe that needs 0 of a
// material; one without materials.
inline constexpr const char* kRecipes = R"(
Data { Prop: FuYellowFire Materials { Type: YellowPaper Count: 2 } Materials { Type: Cinnabar Count: 3 } }
Data { Prop: FuYellowThunder Materials { Type: Rosin Count: 0 } }
Data { Prop: ExpBall }
)";

template <class Message>
std::string Encode(const char* text) {
    Message message;
    EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &message));
    return message.SerializeAsString();
}

// The shipped tables, with the shop and crafting tables replaced by the fixtures.
inline ConfigReader Tables() {
    auto replaced = std::make_shared<std::map<std::string, std::string>>();
    (*replaced)["Config/MallCfg"] = Encode<protoPB::MallList>(kMall);
    (*replaced)["Config/PropMakeCfg"] = Encode<protoPB::PropMakeFormulaList>(kRecipes);
    return [replaced](std::string_view path) -> std::optional<std::string> {
        if (auto found = replaced->find(std::string(path)); found != replaced->end()) return found->second;
        return ConfigStore::Read(path);
    };
}

// A profile with `coin` coins and the bag given as (type, count) lists.
inline protoPB::RoleData Profile(std::int32_t coin, std::initializer_list<std::pair<int, int>> props,
                                 std::initializer_list<std::pair<int, int>> materials) {
    protoPB::RoleData role;
    role.set_level(1);
    role.set_blood(100);
    role.set_coin(coin);
    OrderedBag bag;
    for (auto [type, count] : props) {
        protoPB::PropItem item;
        item.set_proptype(static_cast<protoPB::EPropType>(type));
        item.set_count(count);
        bag.Props.Set(type, item);
    }
    for (auto [type, count] : materials) {
        protoPB::PropMaterialItem item;
        item.set_type(static_cast<protoPB::EPropMaterial>(type));
        item.set_count(count);
        bag.Materials.Set(type, item);
    }
    role.set_bag(ToByteString(bag));
    return role;
}

inline std::map<int, int> Props(const protoPB::RoleData& role) {
    std::map<int, int> out;
    for (const auto& [type, item] : ParseOrderedBag(role.bag()).Props) out[type] = item.count();
    return out;
}

inline std::map<int, int> Materials(const protoPB::RoleData& role) {
    std::map<int, int> out;
    for (const auto& [type, item] : ParseOrderedBag(role.bag()).Materials) out[type] = item.count();
    return out;
}

}  // namespace shoptest
