// Effects in the duel arena, against the stand-in's duelling walker.
#include "protocol/OrderedMaps.h"
#include "tests/window/MatchDriver.h"
#include "world/actors/Role.h"

namespace {

class MatchEffects final : public MatchDriver {
    void Script() override {
        // Holds back the walk and arena.png until a role other than the local one is in the match.
        Wait("the walker", [] { return OtherRole() != nullptr; });
        WalkTo({0, 0, 10}, 6.0f);
        Do("picture", [this] { Picture("arena.png"); });
        // Picture only asks for the next frame, so the window must keep running a little; Main
        // fails the run if arena.png is missing.
        Pause(0.5f);
    }
};

}  // namespace

int main(int argc, char** argv) {
    MatchDriver::Setup setup;
    setup.server.scriptedWalker = true;
    setup.server.walkerDuels = true;
    setup.server.startDelay = 1.0;
    setup.room = protoPB::GTSolo;
    return RunMatchWindow<MatchEffects>(argc, argv, "match_effects_window", setup);
}
