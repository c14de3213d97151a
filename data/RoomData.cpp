/*
 * Loads the room map and finds rooms by game type or shown name through one shared walk,
 * FindFirst. The map sits behind a shared pointer that is set in every constructor, so it can be
 * read without a null check.
 */
#include "data/RoomData.h"

#include "data/ConfigAsset.h"
#include "engine/platform/Log.h"

std::function<protoPB::EGameType()> RoomData::CurrentGameType = [] { return protoPB::GTNone; };

RoomData::RoomData() : data(std::make_shared<const OrderedRoomCfgMap>()) {}

// Delegating first installs the empty map, which stays in place when the read or the parse fails.
RoomData::RoomData(std::string_view folder, const ConfigReader& read) : RoomData() {
    const std::string path = std::string(folder) + "RoomCfg";
    const auto bytes = read ? read(path) : std::nullopt;
    if (!bytes) {
        engine::Log::Error("load RoomCfg failed !");
        return;
    }
    try {
        // Through the wire view: the library's map would lose the entry order.
        data = std::make_shared<const OrderedRoomCfgMap>(ParseOrderedRoomCfgMap(*bytes));
    } catch (const ProtocolError&) {
        ConfigAsset::LogParseFailed(path);
    }
}

template <class Pred>
std::shared_ptr<const protoPB::RoomConfig> RoomData::FindFirst(Pred pred) const {
    for (const auto& [key, room] : *data) {
        // The result shares ownership of the whole map, so a room outlives this object if a caller
        // still holds it.
        if (pred(room)) return std::shared_ptr<const protoPB::RoomConfig>(data, &room);
    }
    return nullptr;
}

std::shared_ptr<const protoPB::RoomConfig> RoomData::GetRoomCfg(protoPB::EGameType type) const {
    return FindFirst([type](const protoPB::RoomConfig& r) { return r.type() == type; });
}

std::shared_ptr<const protoPB::RoomConfig> RoomData::GetCurRoomCfg() const {
    // Calling an empty std::function would throw, so an unset reader counts as GTNone.
    return GetCurRoomCfg(CurrentGameType ? CurrentGameType() : protoPB::GTNone);
}

std::shared_ptr<const protoPB::RoomConfig> RoomData::GetCurRoomCfg(protoPB::EGameType current) const {
    if (current == protoPB::GTNone) return nullptr;
    return GetRoomCfg(current);
}

std::shared_ptr<const protoPB::RoomConfig> RoomData::GetRoomCfgByShowName(std::string_view showName) const {
    return FindFirst([showName](const protoPB::RoomConfig& r) { return r.showname() == showName; });
}
