/*
 * Turns elapsed time into a point on a closed square, with no state of its own: the time is folded
 * into one 6.4 s round, then split into a side and the way along it.
 */
#include "tools/standin/lib/StandinWalker.h"

#include <cmath>

#include "tools/standin/lib/StandinMessages.h"

protoPB::Vector StandinWalker::At(double elapsed, int& leg) const {
    const double side = kLeg * kSpeed;
    const double loop = std::fmod(elapsed, 4.0 * kLeg);
    leg = static_cast<int>(loop / kLeg) % 4;
    // At 2.0 s leg is 1 and along is 10, giving x 10, z 40.
    const double along = (loop - leg * kLeg) * kSpeed;
    double x = 0.0;
    double z = 0.0;
    switch (leg) {
        case 0:
            z = along;
            break;
        case 1:
            x = along;
            z = side;
            break;
        case 2:
            x = side;
            z = side - along;
            break;
        default:
            x = side - along;
            break;
    }
    return standin::Point(origin.x() + static_cast<float>(x), origin.y() + static_cast<float>(z));
}
