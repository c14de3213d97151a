#pragma once

#include <cstdint>
#include <string>

#include "protocol/protoPB.pb.h"

// One bag entry, as the bag counts it and the HUD shows it.
struct BagItem {
    BagItem(protoPB::EPropType t, std::int32_t count);

    protoPB::EPropType type;
    std::string TexturePath;
    std::int32_t Count;
};
