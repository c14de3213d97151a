#pragma once

// The full restart: the session hub goes (socket, timers, queues) and the
// entry scene starts everything again. The message boxes, the registry and
// the preferences survive it.
class Restart {
  public:
    static void ReLoadInitScene();
};
