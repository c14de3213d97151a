#pragma once

#include <cstdint>

// Walking directions; the value travels as OpMove.Direction.
enum class EDirection : std::int32_t { Stop = 0, Up = 1, Down = 2, Left = 3, Right = 4 };

// A wire value outside the table reads as Stop.
inline EDirection ToDirection(std::int32_t value) {
    return value >= 0 && value <= 4 ? static_cast<EDirection>(value) : EDirection::Stop;
}

// Facing (yaw, degrees) of a walking direction; Stop has none.
inline float DirectionYaw(EDirection d) {
    switch (d) {
        case EDirection::Up:
            return 0.0f;
        case EDirection::Down:
            return 180.0f;
        case EDirection::Left:
            return -90.0f;
        case EDirection::Right:
            return 90.0f;
        case EDirection::Stop:
            break;
    }
    return 0.0f;
}
