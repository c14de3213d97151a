#pragma once

#include <any>
#include <functional>
#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

// What a modal box shows and does on OK.
//
// Two texts are always (title, content); one text and an action is
// (content, action). Extension data (the result box's GameResult) only goes
// in through WithExtensionData, so no pair of texts can end up there.
class MsgParam {
  public:
    MsgParam() = default;
    MsgParam(std::string title, std::string content, std::function<void()> okCallBack = {})
        : Title(std::move(title)), Content(std::move(content)), OkCallBack(std::move(okCallBack)) {}
    MsgParam(std::string content, std::function<void()> okCallBack)
        : Content(std::move(content)), OkCallBack(std::move(okCallBack)) {}
    // Lets MsgParam("content", nullptr) read as "no action" rather than a null title.
    MsgParam(std::string content, std::nullptr_t) : Content(std::move(content)) {}

    static MsgParam WithExtensionData(std::string title, std::any extData) {
        MsgParam param;
        param.Title = std::move(title);
        param.ExtensionData = std::move(extData);
        return param;
    }

    std::string Title;
    std::string Content;
    std::any ExtensionData;
    // Runs after the box closed by its OK button; may be empty.
    std::function<void()> OkCallBack;
    // Set by the manager.
    engine::Handle<engine::GameObject> Mask;
};
