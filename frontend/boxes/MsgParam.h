#pragma once

#include <any>
#include <functional>
#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

// What a modal box shows and does on OK.
class MsgParam {
  public:
    MsgParam() = default;
    MsgParam(std::string title, std::string content, std::function<void()> okCallBack)
        : Title(std::move(title)), Content(std::move(content)), OkCallBack(std::move(okCallBack)) {}
    MsgParam(std::string content, std::function<void()> okCallBack)
        : Content(std::move(content)), OkCallBack(std::move(okCallBack)) {}
    MsgParam(std::string title, std::any extData)
        : Title(std::move(title)), ExtensionData(std::move(extData)) {}

    std::string Title;
    std::string Content;
    std::any ExtensionData;
    // Runs after the box closed by its OK button; may be empty.
    std::function<void()> OkCallBack;
    // Set by the manager.
    engine::Handle<engine::GameObject> Mask;
};
