/*
 * Steps the engine with paced frame times until a quit is requested or the time limit is reached.
 */
#include "engine/backends/headless/HeadlessRunner.h"

#include "engine/core/FramePacer.h"

namespace engine {

int HeadlessRunner::Run() {
    FramePacer pacer(engine_, options_.framesPerSecond, options_.maxFrameSeconds);
    while (!engine_.quitRequested()) {
        engine_.Step(pacer.BeginFrame());
        // Checked after Step, so a limit of 0 still allows one frame.
        if (options_.quitAfterSeconds >= 0.0 && engine_.realtimeSinceStartup() >= options_.quitAfterSeconds)
            break;
        pacer.EndFrame();
    }
    return 0;
}

}  // namespace engine
