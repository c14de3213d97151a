#pragma once

#include <string>
#include <string_view>

#include "protocol/ProtocolError.h"
#include "protocol/protoPB.pb.h"

// The library reads an absent nested message as its default instance and indexes
// a list without a bounds check; where a handler relies on either, these turn the
// fault into a ProtocolError for the dispatcher's isolation.

template <class M, class Sub>
const Sub& Required(const M& m, bool (M::*has)() const, const Sub& (M::*get)() const,
                    std::string_view field) {
    if (!(m.*has)()) {
        throw ProtocolError("missing " + M::descriptor()->full_name() + "." + std::string(field));
    }
    return (m.*get)();
}

template <class List>
decltype(auto) ElementAt(const List& list, int index, std::string_view what) {
    if (index < 0 || index >= list.size()) {
        throw ProtocolError(std::string(what) + ": no element " + std::to_string(index) + " of " +
                            std::to_string(list.size()));
    }
    return list.Get(index);
}

// The nested messages that the server always sends with these; throws when one is absent.
void CheckAlwaysSent(const protoPB::MapProp& m);
void CheckAlwaysSent(const protoPB::MapMaterial& m);
void CheckAlwaysSent(const protoPB::AIActionSpawnAI& m);
void CheckAlwaysSent(const protoPB::AIActionMove& m);
void CheckAlwaysSent(const protoPB::RolePosition& m);
void CheckAlwaysSent(const protoPB::GEDelayCheckTargetDone& m);
void CheckAlwaysSent(const protoPB::GESpawnProp& m);
