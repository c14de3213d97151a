#pragma once

#include "engine/core/Component.h"
#include "net/Package.h"

// The login scene's controller: logs in with the stored cookie, builds the
// profile and opens "Lobby"; a refused login goes to "Register".
class Login final : public engine::Component {
  public:
    static constexpr const char* BadProfileTitle = "提示";
    static constexpr const char* BadProfileContent = "读取角色数据失败,请尝试重启游戏";

    void LoginRequest();
    void OnLogin(const Package& pkg);
    void LoginFailed();

    void Start() override;
    void OnDestroy() override;

    static void RegisterType();
};
