// The C++ side of the protobufjs cross-check (driven by crosscheck.js).
// Named .cc so the protocol test glob (*.cpp) leaves it out of protocol_tests.
//
// usage: protocol_js_peer <cases.json> <js_encoded.json> <cpp_encoded.json>
// Decodes what protobufjs encoded and compares it with the cases' values, then
// writes its own encoding of every case for the JavaScript side to check.

#include <cstdint>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/util/json_util.h>
#include <google/protobuf/util/message_differencer.h>
#include <nlohmann/json.hpp>

#include "protocol/MessageCodes.h"
#include "protocol/OrderedMaps.h"
#include "protocol/Wire.h"

namespace gp = google::protobuf;
using Json = nlohmann::json;

namespace {

// Checks that C++ and protobufjs agree on the wire format in both directions. main pairs each case
// with the JavaScript entry at the same index, and Base64 carries the bytes through the JSON
// files. Check parses those bytes and compares the result, as messages, with what FromValues
// builds from the case; Encode turns the same values into bytes for the other side. An envelope
// holds a second message serialized in its Data field, which both paths handle separately.
constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Base64Encode(std::string_view in) {
    std::string out;
    std::uint32_t acc = 0;
    int bits = 0;
    for (unsigned char c : in) {
        acc = (acc << 8) | c;
        bits += 8;
        // At most 5 bits wait from the byte before, so at most 13 are pending; older bits shift
        // out of the unsigned accumulator or are masked off.
        while (bits >= 6) {
            bits -= 6;
            out.push_back(kAlphabet[(acc >> bits) & 63]);
        }
    }
    // The 2 or 4 bits left over get zeros on the right: "A" (65) gives 16 for its top six bits,
    // then 1 << 4 = 16 again, so the text is QQ==.
    if (bits > 0) out.push_back(kAlphabet[(acc << (6 - bits)) & 63]);
    while (out.size() % 4 != 0) out.push_back('=');
    return out;
}

std::string Base64Decode(std::string_view in) {
    std::string out;
    std::uint32_t acc = 0;
    int bits = 0;
    for (char c : in) {
        const auto pos = kAlphabet.find(c);
        if (pos == std::string_view::npos) continue;  // padding
        acc = (acc << 6) | static_cast<std::uint32_t>(pos);
        bits += 6;
        // Fewer than 8 bits left at the end are dropped. For QQ== the accumulator reaches 1040
        // with 12 bits, and 1040 >> 4 is 65 again.
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((acc >> bits) & 255));
        }
    }
    return out;
}

Json ReadJson(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    return Json::parse(in);
}

// Takes the type name without its package. The prototype comes from the generated factory, so the
// object is an instance of the compiled class, which the dynamic_cast in Check needs. The caller
// owns it.
std::unique_ptr<gp::Message> NewOf(const std::string& typeName) {
    const gp::Descriptor* d =
        gp::DescriptorPool::generated_pool()->FindMessageTypeByName("protoPB." + typeName);
    if (d == nullptr) throw std::runtime_error("no message type " + typeName);
    return std::unique_ptr<gp::Message>(gp::MessageFactory::generated_factory()->GetPrototype(d)->New());
}

std::unique_ptr<gp::Message> FromValues(const std::string& typeName, const Json& values) {
    auto m = NewOf(typeName);
    // The parser's default options reject unknown fields, so a misspelt field in a case throws
    // instead of being lost.
    const auto status = gp::util::JsonStringToMessage(values.dump(), m.get());
    if (!status.ok()) throw std::runtime_error(typeName + " values: " + status.ToString());
    return m;
}

// The type must have a singular string or bytes field named Data; the same holds for GetData.
void SetData(gp::Message& m, const std::string& bytes) {
    const gp::FieldDescriptor* f = m.GetDescriptor()->FindFieldByName("Data");
    m.GetReflection()->SetString(&m, f, bytes);
}

std::string GetData(const gp::Message& m) {
    return m.GetReflection()->GetString(m, m.GetDescriptor()->FindFieldByName("Data"));
}

int KindOf(const gp::Message& m, const char* field) {
    return m.GetReflection()->GetEnumValue(m, m.GetDescriptor()->FindFieldByName(field));
}

// The envelope's inner type as the message-code table picks it.
BodyInfo InnerByTable(const Json& c, const gp::Message& outer) {
    const std::string& type = c["type"].get_ref<const std::string&>();
    // A case without a direction counts as server to client. Only the OperatePackage lookup
    // depends on it.
    const auto dir =
        c.value("direction", "s2c") == "c2s" ? WireDirection::ClientToServer : WireDirection::ServerToClient;
    if (type == "OperatePackage")
        return OpInnerOf(static_cast<protoPB::EOpType>(KindOf(outer, "OpType")), dir);
    if (type == "GameEventPackage") {
        return EventInnerOf(static_cast<protoPB::EGameEvent>(KindOf(outer, "EventType")));
    }
    if (type == "AIAction")
        return AIActionInnerOf(static_cast<protoPB::EAIActionType>(KindOf(outer, "Type")));
    throw std::runtime_error(type + " is not an envelope");
}

std::string Diff(const gp::Message& expected, const gp::Message& actual) {
    std::string report;
    gp::util::MessageDifferencer differ;
    differ.ReportDifferencesToString(&report);
    // Compare fills the report as it runs, so the report is read only afterwards.
    return differ.Compare(expected, actual) ? std::string() : report;
}

// Empty when the bytes decode to the case's values.
std::string Check(const Json& c, const std::string& bytes) {
    const std::string& type = c["type"].get_ref<const std::string&>();
    const auto expected = FromValues(type, c["values"]);
    auto decoded = NewOf(type);
    MergeOrThrow(*decoded, bytes);
    std::string problems;
    if (c.contains("inner")) {
        const BodyInfo picked = InnerByTable(c, *decoded);
        const std::string innerType = "protoPB." + c["inner"]["type"].get<std::string>();
        // Stops here on a wrong table entry, since the inner bytes would otherwise be parsed as a
        // type the case does not mean.
        if (picked.TypeName() != innerType) {
            return "table picks '" + std::string(picked.TypeName()) + "', case says " + innerType;
        }
        auto inner = picked.NewMessage();
        MergeOrThrow(*inner, GetData(*decoded));
        problems += Diff(*FromValues(c["inner"]["type"], c["inner"]["values"]), *inner);
        // The inner message has been compared by itself. Its bytes are replaced so that the last
        // Diff does not set them against an expected envelope built from the outer values alone.
        SetData(*decoded, "");
    }
    if (type == "BagData") {
        // The ordered reader sees the same entries as the library's map.
        const OrderedBag bag = ParseOrderedBag(bytes);
        const auto& library = dynamic_cast<const protoPB::BagData&>(*expected);
        // Equal sizes, together with every library key being found below, mean that both hold the
        // same keys. Their order is not compared.
        if (bag.Props.Size() != library.props().size()) problems += "ordered bag prop count differs\n";
        for (const auto& [key, item] : library.props()) {
            const protoPB::PropItem* got = bag.Props.Find(key);
            if (got == nullptr || !gp::util::MessageDifferencer::Equals(*got, item)) {
                problems += "ordered bag prop " + std::to_string(key) + " differs\n";
            }
        }
    }
    return problems + Diff(*expected, *decoded);
}

std::string Encode(const Json& c) {
    auto m = FromValues(c["type"], c["values"]);
    if (c.contains("inner")) SetData(*m, ToByteString(*FromValues(c["inner"]["type"], c["inner"]["values"])));
    return ToByteString(*m);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: protocol_js_peer <cases.json> <js_encoded.json> <cpp_encoded.json>\n";
        return 2;
    }
    try {
        const Json cases = ReadJson(argv[1]);
        const Json fromJs = ReadJson(argv[2]);
        int passed = 0;
        int failed = 0;
        Json out = Json::array();
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const Json& c = cases[i];
            const std::string name = c["name"];
            // Caught per case, so one bad case does not end the run. A missing JavaScript entry
            // lands here too, because at(i) throws.
            try {
                const std::string problems =
                    Check(c, Base64Decode(fromJs.at(i).at("data").get<std::string>()));
                if (problems.empty()) {
                    ++passed;
                } else {
                    ++failed;
                    std::cerr << "FAIL decoding protobufjs bytes of \"" << name << "\":\n" << problems;
                }
                // Runs even when the comparison reported differences, so the JavaScript side can
                // still judge this direction.
                out.push_back({{"name", name}, {"data", Base64Encode(Encode(c))}});
            } catch (const std::exception& e) {
                ++failed;
                std::cerr << "FAIL \"" << name << "\": " << e.what() << "\n";
                // Keeps an entry for the failed case, so positions in the output still match the
                // cases.
                out.push_back({{"name", name}, {"data", ""}});
            }
        }
        std::ofstream(argv[3]) << out.dump();
        std::cout << "C++ decoded protobufjs: " << passed << " passed, " << failed << " failed\n";
        return failed == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "cross-check peer: " << e.what() << "\n";
        return 1;
    }
}
