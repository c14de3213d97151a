#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "protocol/protoPB.pb.h"

// A shop page kept by a panel: the shop table's record for one tag.
class BaseMall : public engine::Component {
  public:
    // Null when the table has no such page (the table logs it).
    std::shared_ptr<const protoPB::MallTag> mallData;

    void Init(protoPB::EMallTag mTag);
};
