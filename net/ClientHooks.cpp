#include "net/ClientHooks.h"

#include "engine/platform/Log.h"

void ClientHooks::ShowInfo(const std::string& title, const std::string& content, OkAction onOk) {
    if (ShowInfoBox) {
        ShowInfoBox(title, content, std::move(onOk));
    } else {
        // Without a front end (tools, tests) the box still leaves a trace.
        engine::Log::Warning("box not shown: " + title + " " + content);
    }
}

void ClientHooks::Reset() {
    ShowInfoBox = nullptr;
    UIPlay = nullptr;
    InitGlobalData = nullptr;
    InitRoleInfos = nullptr;
}
