/*
 * Merges bytes into messages and serialises messages, turning the library's false results into
 * ProtocolError. Before writing, a reflection walk looks for -0.0; only when it finds one is the
 * message copied and the copy cleaned, so the caller's message stays unchanged and the usual case
 * pays for no copy.
 */
#include "protocol/Wire.h"

#include <cmath>
#include <memory>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/reflection.h>

namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;

// -0.0f equals 0.0f in a comparison, so the sign bit has to decide; the sign bit alone would also
// match -1.5.
bool IsNegativeZero(float v) {
    return v == 0.0f && std::signbit(v);
}

// Visits every float of m and its nested messages; returns true as soon as visit does.
template <class Msg, class Visit>
bool AnyFloat(Msg& m, const Visit& visit) {
    const auto* refl = m.GetReflection();
    std::vector<const FieldDescriptor*> fields;
    // Lists only fields that are set, so the walk creates no absent nested message. The list is
    // filled before any visit, so a visitor may clear fields while the loop runs.
    refl->ListFields(m, &fields);
    for (const FieldDescriptor* f : fields) {
        if (f->cpp_type() == FieldDescriptor::CPPTYPE_FLOAT && !f->is_repeated()) {
            if (visit(m, f)) return true;
        } else if (f->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE) {
            if (f->is_repeated()) {
                for (int i = 0; i < refl->FieldSize(m, f); ++i) {
                    // Decided at compile time: the Mutable calls do not compile for a const
                    // message.
                    if constexpr (std::is_const_v<Msg>) {
                        if (AnyFloat(refl->GetRepeatedMessage(m, f, i), visit)) return true;
                    } else {
                        if (AnyFloat(*refl->MutableRepeatedMessage(&m, f, i), visit)) return true;
                    }
                }
            } else if constexpr (std::is_const_v<Msg>) {
                if (AnyFloat(refl->GetMessage(m, f), visit)) return true;
            } else {
                if (AnyFloat(*refl->MutableMessage(&m, f), visit)) return true;
            }
        }
    }
    return false;
}

bool HasNegativeZero(const Message& m) {
    return AnyFloat(m, [](const Message& owner, const FieldDescriptor* f) {
        return IsNegativeZero(owner.GetReflection()->GetFloat(owner, f));
    });
}

void ClearNegativeZeros(Message& m) {
    AnyFloat(m, [](Message& owner, const FieldDescriptor* f) {
        if (IsNegativeZero(owner.GetReflection()->GetFloat(owner, f)))
            owner.GetReflection()->ClearField(&owner, f);
        // Returning true would end the walk at the first -0.0 and leave later ones in place.
        return false;
    });
}

[[noreturn]] void ThrowParseFailed(const Message& m) {
    throw ProtocolError("parse failed: " + m.GetDescriptor()->full_name());
}

}  // namespace

// After a throw, m may already hold the fields read before the fault, so a caller that catches the
// error should discard it.
void MergeOrThrow(Message& m, std::string_view bytes) {
    // MergeFromString keeps presets; ParseFromString would clear them. The copy is
    // cheap next to the parse (frames are at most 2 KiB).
    if (!m.MergeFromString(std::string(bytes))) ThrowParseFailed(m);
}

void MergeOrThrow(Message& m, WireBytes bytes) {
    MergeOrThrow(m, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string ToByteString(const Message& m) {
    std::string out;
    bool ok = false;
    if (HasNegativeZero(m)) {
        // Only the base type is known here; New gives an empty message of m's actual type.
        std::unique_ptr<Message> copy(m.New());
        copy->CopyFrom(m);
        ClearNegativeZeros(*copy);
        ok = copy->SerializeToString(&out);
    } else {
        ok = m.SerializeToString(&out);
    }
    if (!ok) throw ProtocolError("serialise failed: " + m.GetDescriptor()->full_name());
    return out;
}

std::vector<std::uint8_t> ToBytes(const Message& m) {
    const std::string s = ToByteString(m);
    return std::vector<std::uint8_t>(s.begin(), s.end());
}
