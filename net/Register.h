#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Text.h"
#include "net/Package.h"

// The register scene's controller: checks the name, sends the registration
// and, on success, stores name and cookie and opens "Login".
class Register final : public engine::Component {
  public:
    static constexpr const char* TooLongPrompt = "名字长度小于6个字符";
    static constexpr const char* TooShortPrompt = "名字长度至少3个字符";
    static constexpr const char* BadCharacterPrompt = "名字不能为空白或含控制字符";
    static constexpr const char* RefusedPrompt = "注册失败,请换个名字重试";
    static constexpr const char* StoreFailedTitle = "提示";
    static constexpr const char* StoreFailedContent = "注册信息保存失败,请重试";

    engine::Handle<engine::Text> promptText;
    // The name of the last request sent.
    std::string inputName;

    // Whether a registration request was sent.
    bool RequestRegister(const std::string& name);
    void OnRegister(const Package& pkg);

    void Start() override;
    void OnDestroy() override;

    static void RegisterType();

  private:
    void ShowPrompt(const std::string& text);
};
