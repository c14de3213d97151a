/*
 * Each lookup loads the tables on its first call and then answers from memory, so constructing the
 * object reads no table. Scene layouts are parsed one by one, when an arena is first asked for,
 * and cached by scene name.
 */
#include "tools/standin/lib/StandinMatchTables.h"

#include <algorithm>

#include "data/Global.h"

StandinMatchTables::StandinMatchTables(ConfigReader read)
    : read_(read ? std::move(read) : ConfigStore::Reader()) {}

void StandinMatchTables::Load() {
    if (loaded_) return;
    loaded_ = true;
    rooms_ = RoomData(Global::ConfigPath, read_);
    levels_ = LevelCfg(Global::ConfigPath, read_);
    props_ = PropConfig(read_);
}

std::shared_ptr<const protoPB::RoomConfig> StandinMatchTables::Room(protoPB::EGameType type) {
    Load();
    return rooms_.GetRoomCfg(type);
}

std::shared_ptr<const protoPB::SkillJsonStruct> StandinMatchTables::Prop(protoPB::EPropType type) {
    Load();
    return props_.GetPropItem(type);
}

const StandinArena& StandinMatchTables::Arena(protoPB::EGameType type) {
    const auto room = Room(type);
    const std::string scene = room ? room->scenename() : std::string{};
    auto found = arenas_.find(scene);
    if (found != arenas_.end()) return found->second;
    const std::string path = "Scenes/" + scene;
    // A room without a scene never reaches the reader; its empty layout is cached too.
    const auto layout = scene.empty() ? std::nullopt : read_(path);
    StandinArena arena = StandinArena::FromLayout(layout ? *layout : std::string{}, path);
    return arenas_.emplace(scene, std::move(arena)).first->second;
}

std::int32_t StandinMatchTables::MaxBlood(std::int32_t level) {
    Load();
    return levels_.GetMaxBlood(level);
}

std::int32_t StandinMatchTables::LevelFor(std::int32_t level, std::int64_t exp) {
    Load();
    std::int32_t reached = std::max(1, level);
    // Climbs while the total meets the current level's Exp and a next record exists, so the last
    // level is never left. With Exp 100 at level 1 and 300 at level 2, a total of 150 passes 100,
    // fails 300 and gives level 2.
    for (auto cfg = levels_.GetLevelCfg(reached);
         cfg && levels_.GetLevelCfg(reached + 1) && exp >= cfg->exp(); cfg = levels_.GetLevelCfg(reached))
        ++reached;
    return reached;
}
