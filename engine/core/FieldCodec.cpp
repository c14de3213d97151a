/*
 * Turns JSON values from layouts into the numbers, vectors, rotations, colours and object pointers
 * that the FieldCodec specializations store. Each reader checks the shape of its value and passes
 * a misfit to BadField, which throws, so a caller gets a complete value or an exception. The
 * composite readers take their elements through ReadFloat, so a text inside an array is refused as
 * well.
 */
#include "engine/core/FieldCodec.h"

#include <cstdlib>

namespace engine::detail {

void BadField(const char* expected, const nlohmann::json& got) {
    std::string shown = got.dump();
    // Keeps a large value from flooding the message: a dump of 100 characters becomes its first 40
    // plus three dots.
    if (shown.size() > 40) shown = shown.substr(0, 40) + "...";
    throw std::runtime_error(std::string("expected ") + expected + ", got " + shown);
}

float ReadFloat(const nlohmann::json& j) {
    if (!j.is_number()) BadField("a number", j);
    return j.get<float>();
}

Vector3 ReadVector3(const nlohmann::json& j) {
    if (!j.is_array() || j.size() != 3) BadField("[x, y, z]", j);
    return {ReadFloat(j[0]), ReadFloat(j[1]), ReadFloat(j[2])};
}

Quaternion ReadRotation(const nlohmann::json& j) {
    if (j.is_array() && j.size() == 3) return Euler(ReadVector3(j));
    if (j.is_array() && j.size() == 4) {
        // Layouts write x, y, z, w, while the constructor takes w first, hence j[3] before j[0].
        const Quaternion q(ReadFloat(j[3]), ReadFloat(j[0]), ReadFloat(j[1]), ReadFloat(j[2]));
        const float len = glm::length(q);
        // [0, 0, 0, 0] ends here, as the division below would yield NaN; [0, 0, 0, 2] has length 2
        // and becomes [0, 0, 0, 1].
        if (len < 1e-6f) BadField("a non-zero quaternion", j);
        return q / len;
    }
    BadField("Euler degrees [x, y, z] or a quaternion [x, y, z, w]", j);
}

Color ReadColor(const nlohmann::json& j) {
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        return {ReadFloat(j[0]), ReadFloat(j[1]), ReadFloat(j[2]), j.size() == 4 ? ReadFloat(j[3]) : 1.0f};
    }
    if (j.is_object()) {
        Color c;
        // A key that is left out keeps the value of a default Color.
        if (j.contains("r")) c.r = ReadFloat(j["r"]);
        if (j.contains("g")) c.g = ReadFloat(j["g"]);
        if (j.contains("b")) c.b = ReadFloat(j["b"]);
        if (j.contains("a")) c.a = ReadFloat(j["a"]);
        return c;
    }
    if (j.is_string()) {
        // "#RRGGBB" or "#RRGGBBAA"
        const std::string s = j.get<std::string>();
        // The digits are checked up front because strtol reports no error by itself; it would just
        // stop at a bad character.
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
            s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
            auto channel = [&](std::size_t at) {
                // For "#FF8000", channel(1) reads "FF" as 255 and gives 1.0, and channel(3) reads
                // "80" as 128 and gives about 0.502.
                return static_cast<float>(std::strtol(s.substr(at, 2).c_str(), nullptr, 16)) / 255.0f;
            };
            return {channel(1), channel(3), channel(5), s.size() == 9 ? channel(7) : 1.0f};
        }
    }
    BadField("a colour [r, g, b(, a)], {\"r\":..} or \"#RRGGBB(AA)\"", j);
}

GameObject* ReadObjectRef(const nlohmann::json& j, const RefResolver& refs) {
    // A JSON null is a valid "no object", unlike a path that leads nowhere, which throws below.
    if (j.is_null()) return nullptr;
    if (!j.is_string()) BadField("an object path", j);
    GameObject* go = refs.Resolve(j.get<std::string>());
    if (go == nullptr) throw std::runtime_error("no object at path \"" + j.get<std::string>() + "\"");
    return go;
}

}  // namespace engine::detail
