#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <google/protobuf/message.h>

#include "protocol/ProtocolError.h"
#include "protocol/protoPB.pb.h"

// The only ways messages enter and leave the client. The library alone would
// wipe presets (Parse* clears first), report failure by a bool nobody checks,
// and write -0.0 floats.

using WireBytes = std::span<const std::uint8_t>;

// Merges into m as it stands, presets included. Throws ProtocolError naming the type.
void MergeOrThrow(google::protobuf::Message& m, std::string_view bytes);
void MergeOrThrow(google::protobuf::Message& m, WireBytes bytes);

// A reader that must tell id 0 from "not sent" marks the field before merging.
inline constexpr std::int32_t kNoTargetId = -1;
inline void ApplyPresets(google::protobuf::Message&) {}
inline void ApplyPresets(protoPB::OpTarget& m) {
    m.set_targetid(kNoTargetId);
}

// A fresh message with its presets, then the bytes merged in.
template <class M>
M ParseMessage(std::string_view bytes) {
    M m;
    ApplyPresets(m);
    MergeOrThrow(m, bytes);
    return m;
}

template <class M>
M ParseMessage(WireBytes bytes) {
    M m;
    ApplyPresets(m);
    MergeOrThrow(m, bytes);
    return m;
}

// For callers setting float fields: -0.0 becomes 0.0, so it stays off the wire.
inline float WireFloat(float v) {
    return v == 0.0f ? 0.0f : v;
}

// Serialised message; any -0.0 float inside it is written as 0.0 (that is, not at all).
std::string ToByteString(const google::protobuf::Message& m);
std::vector<std::uint8_t> ToBytes(const google::protobuf::Message& m);
