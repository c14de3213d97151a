/*
 * Builds a bag entry, taking its texture path from Global by type.
 */
#include "world/props/BagItem.h"

#include "data/Global.h"

BagItem::BagItem(protoPB::EPropType t, std::int32_t count)
    : type(t), TexturePath(Global::Instance().GetTexturePath(t)), Count(count) {}
