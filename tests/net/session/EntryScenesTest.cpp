/*
 * Checks the path from the entry scene through registration or login to the lobby, without a real
 * server. The tests put values in the local store, build the scene or load it, and read the hub's
 * send queue to see what was requested. Since the hub is not connected, requests stay in that
 * queue and can be parsed and counted. Server answers are placed in the receive queue and handled
 * on the next frame, after which the active scene, the store, the widgets and the recorded boxes
 * show the outcome.
 */
#include "engine/platform/LogCapture.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "tests/net/session/SessionTestSupport.h"

using sessiontest::Code;
using sessiontest::SessionTest;

namespace {

class EntryScenesTest : public SessionTest {
  protected:
    // The packages of one code that wait in the send queue, parsed.
    template <class M>
    std::vector<M> Queued(protoPB::EClientMsg code) const {
        std::vector<M> out;
        // Reads the queue without removing anything, so a count covers all requests since the
        // queue was last cleared.
        for (const Package& p : Client::GetInstance()->SendPackageQueue) {
            if (p.GetCmd() == Code(code)) out.push_back(ParseMessage<M>(WireBytes(p.GetData())));
        }
        return out;
    }
};

TEST_F(EntryScenesTest, EntryLoadsTheDataKeepsTheScreenOnAndWaitsForBothSignals) {
    // The screen state is global and may carry over from an earlier test, so it is reset before
    // the scene sets it.
    engine::Screen::Reset();
    ASSERT_TRUE(harness_.LoadScene("Init"));
    harness_.Step();
    EXPECT_EQ(dataLoads_, 1);
    EXPECT_EQ(engine::Screen::sleepTimeout(), engine::Screen::kNeverSleep);

    struct Case {
        bool logoFirst;
    };
    // Runs both orders of arrival, because the scene must wait for whichever signal comes last.
    for (const Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.logoFirst ? "logo first" : "version first");
        ASSERT_TRUE(harness_.LoadScene("Init"));
        harness_.Step();
        auto* entry = engine::GameObject::FindObjectOfType<InitScene>();
        ASSERT_NE(entry, nullptr);
        (c.logoFirst ? entry->bLogoAnimeDone : entry->bNetVerChecked) = true;
        // Several frames with just one signal must not change the scene.
        harness_.StepFrames(5);
        EXPECT_EQ(ActiveScene(), "Init");
        (c.logoFirst ? entry->bNetVerChecked : entry->bLogoAnimeDone) = true;
        harness_.Step();  // the routine's test asks for the scene; it changes at the end of the frame
        // Nothing has been registered in the fresh store, so the way leads to Register and not to
        // Login.
        EXPECT_EQ(ActiveScene(), "Register");
    }
}

TEST_F(EntryScenesTest, EntryGoesToLoginOnlyWithBothTheMarkAndTheCookie) {
    struct Case {
        const char* name;
        std::function<void()> store;
        const char* scene;
    };
    // SetInitFlag stores the mark together with name and cookie. The last case writes the mark
    // alone, a half-finished store that must count as unregistered.
    const Case cases[] = {
        {"fresh", [] {}, "Register"},
        {"registered", [] { LocalStorage::SetInitFlag("abc", "cookie-1"); }, "Login"},
        {"mark without cookie", [] { LocalStorage::Preferences()->SetInt("InitFlag", 1); }, "Register"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case stored; otherwise the cookie of the second case would make
        // the third go to Login.
        LocalStorage::DeleteAll();
        c.store();
        ASSERT_TRUE(harness_.LoadScene("Init"));
        harness_.Step();
        auto* entry = engine::GameObject::FindObjectOfType<InitScene>();
        entry->LogoAnimeDone();
        entry->bNetVerChecked = true;
        harness_.Step();
        EXPECT_EQ(ActiveScene(), c.scene);
    }
}

class RegisterSceneTest : public EntryScenesTest {
  protected:
    // Builds the register scene by hand. The hub comes first because Register adds its reply
    // handler to it, and the widgets are assigned before the Step in which the components start.
    // Both components share one prompt text, so either can write the message the tests read.
    void SetUp() override {
        MakeClient();
        engine::GameObject& root = engine::GameObject::Create("RegisterUI");
        prompt_ = &engine::GameObject::Create("PromptText").AddComponent<engine::Text>();
        input_ = &engine::GameObject::Create("NameInput").AddComponent<engine::InputField>();
        button_ = &engine::GameObject::Create("RegisterBtn").AddComponent<engine::Button>();
        register_ = &root.AddComponent<Register>();
        register_->promptText = prompt_;
        events_ = &root.AddComponent<RegisterEvent>();
        events_->loginBtn = button_;
        events_->playerNameInput = input_;
        events_->promptText = prompt_;
        harness_.Step();
    }

    // Borrowed pointers: the engine's objects own these components, and the fixture does not
    // delete them.
    engine::Text* prompt_ = nullptr;
    engine::InputField* input_ = nullptr;
    engine::Button* button_ = nullptr;
    Register* register_ = nullptr;
    RegisterEvent* events_ = nullptr;
};

TEST_F(RegisterSceneTest, NamesOfThreeToSixUnitsAreSentAndOthersPrompted) {
    struct Case {
        const char* name;
        bool sent;
        const char* prompt;
    };
    // Length is counted in characters, not bytes: the three Chinese characters take 9 bytes in
    // UTF-8 and are still accepted, while seven are refused. Six is allowed although the prompt
    // speaks of less than 6. Three blanks and the name with a tab pass the length check and are
    // stopped by the check on content.
    const Case cases[] = {
        {"abc", true, ""},
        {"abcdef", true, ""},
        {"三个字", true, ""},
        {"ab", false, "名字长度至少3个字符"},
        {"", false, "名字长度至少3个字符"},
        {"abcdefg", false, "名字长度小于6个字符"},
        {"七个中文字符啊", false, "名字长度小于6个字符"},
        {"   ", false, "名字不能为空白或含控制字符"},
        {"a\tbc", false, "名字不能为空白或含控制字符"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case must see just its own request and prompt, so both are emptied first.
        Client::GetInstance()->SendPackageQueue.clear();
        prompt_->SetText("");
        EXPECT_EQ(register_->RequestRegister(c.name), c.sent);
        EXPECT_EQ(prompt_->text(), c.prompt);
        const auto sent = Queued<protoPB::RequestRegister>(protoPB::ReqRegister);
        // Has to be fatal, because the lines below index the first element.
        ASSERT_EQ(sent.size(), c.sent ? 1u : 0u);
        if (c.sent) {
            EXPECT_EQ(sent[0].rolename(), c.name);
            // The reply does not carry the name, so Register keeps it until the account is stored.
            EXPECT_EQ(register_->inputName, c.name);
        }
    }
}

TEST_F(RegisterSceneTest, TheButtonSendsOnceThenWaitsDisabledAndTypingClearsThePrompt) {
    input_->SetText("ab");
    button_->Press();
    EXPECT_EQ(prompt_->text(), "名字长度至少3个字符");
    // A name refused locally leaves the button usable and plays no sound, since nothing was sent.
    EXPECT_TRUE(button_->interactable());
    EXPECT_TRUE(sounds_.empty());

    // Changing the text is enough to clear the old prompt, before the button is pressed again.
    input_->SetText("abcd");
    EXPECT_EQ(prompt_->text(), "");
    button_->Press();
    // The first press has disabled the button, so this one does nothing: one request and one sound
    // in total.
    button_->Press();
    EXPECT_EQ(Queued<protoPB::RequestRegister>(protoPB::ReqRegister).size(), 1u);
    EXPECT_FALSE(button_->interactable());
    EXPECT_EQ(sounds_, std::vector<int>{1});
}

TEST_F(RegisterSceneTest, AnAcceptedRegistrationReplacesTheStoreAndOpensLogin) {
    LocalStorage::SetInitFlag("old", "old-cookie");
    // An entry that does not belong to the account, to show that acceptance clears more than the
    // old name and cookie.
    LocalStorage::SetDefaultServerAddress("127.0.0.9:9001");
    input_->SetText("abcd");
    button_->Press();
    protoPB::ResponseRegister reply;
    reply.set_error(protoPB::SE_NoneErr);
    reply.set_cookie("fresh-cookie");
    Client::GetInstance()->RecvPackageQueue->Enqueue(sessiontest::Reply<protoPB::ReqRegister>(reply));
    // One frame is enough for the hub to drain the reply, for the handler to store the account and
    // for the scene to change.
    harness_.Step();
    EXPECT_EQ(ActiveScene(), "Login");
    EXPECT_EQ(LocalStorage::GetPlayerName(), "abcd");
    EXPECT_EQ(LocalStorage::GetCookie(), "fresh-cookie");
    EXPECT_TRUE(LocalStorage::IsInited());
    EXPECT_EQ(LocalStorage::GetDefalutServerAddress(), "");
}

TEST_F(RegisterSceneTest, ARefusedRegistrationKeepsTheStoreAndGivesTheButtonBack) {
    LocalStorage::SetInitFlag("old", "old-cookie");
    input_->SetText("abcd");
    button_->Press();
    ASSERT_FALSE(button_->interactable());
    protoPB::ResponseRegister reply;
    reply.set_error(protoPB::SE_UnKownError);
    // A refused reply may still carry a cookie. It must not replace the stored one.
    reply.set_cookie("ignored");
    Client::GetInstance()->RecvPackageQueue->Enqueue(sessiontest::Reply<protoPB::ReqRegister>(reply));
    harness_.Step();
    EXPECT_EQ(ActiveScene(), "");
    EXPECT_EQ(LocalStorage::GetCookie(), "old-cookie");
    EXPECT_TRUE(button_->interactable());
    EXPECT_EQ(prompt_->text(), "注册失败,请换个名字重试");
}

TEST_F(RegisterSceneTest, AnAcceptedRegistrationTheStoreCannotKeepShowsABoxAndGivesTheButtonBack) {
    input_->SetText("abcd");
    button_->Press();
    ASSERT_FALSE(button_->interactable());
    std::filesystem::remove_all(dir_.Path() / "secure");  // the cookie cannot be written
    protoPB::ResponseRegister reply;
    reply.set_error(protoPB::SE_NoneErr);
    reply.set_cookie("fresh-cookie");
    Client::GetInstance()->RecvPackageQueue->Enqueue(sessiontest::Reply<protoPB::ReqRegister>(reply));
    harness_.Step();
    EXPECT_EQ(ActiveScene(), "");
    // The mark must not be set when the cookie could not be written, or the next start would take
    // the account for a complete one.
    EXPECT_FALSE(LocalStorage::IsInited());
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].title, "提示");
    EXPECT_EQ(boxes_[0].content, "注册信息保存失败,请重试");
    EXPECT_TRUE(button_->interactable());
    button_->Press();
    // Two in total: the first request still waits in the queue, as there is no connection to drain
    // it, and the new press adds the second.
    EXPECT_EQ(Queued<protoPB::RequestRegister>(protoPB::ReqRegister).size(), 2u)
        << "the player can send again";
}

TEST_F(RegisterSceneTest, TheReplyHandlerLivesWithTheScene) {
    Client* client = Client::GetInstance();
    EXPECT_TRUE(client->cmdNotify->HasCallBack(protoPB::ReqRegister));
    // Destroying the root takes Register with it, and its handler must leave the hub at that
    // moment. A handler left behind would be called on a destroyed object.
    engine::Object::DestroyImmediate(register_->gameObject());
    EXPECT_FALSE(client->cmdNotify->HasCallBack(protoPB::ReqRegister));
    // A reply that arrives after the scene is gone finds no handler and must pass without an error
    // in the log.
    client->RecvPackageQueue->Enqueue(sessiontest::Reply<protoPB::ReqRegister>(protoPB::ResponseRegister{}));
    engine::LogCapture log;
    harness_.Step();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

class LoginSceneTest : public EntryScenesTest {
  protected:
    // Creates the hub before Login, because Login sends its request through the hub as soon as it
    // starts in the step below. A test that needs a cookie must store it before calling this.
    Login& StartLogin() {
        MakeClient();
        Login& login = engine::GameObject::Create("Login").AddComponent<Login>();
        harness_.Step();
        return login;
    }
    void ReplyLogin(bool state, std::int32_t coin = 0) {
        protoPB::LoginResponse reply;
        reply.set_state(state);
        // The role is filled in even when the login is refused, so a test can show that a refused
        // reply's profile is not used.
        reply.mutable_roleinfo()->set_coin(coin);
        Client::GetInstance()->RecvPackageQueue->Enqueue(sessiontest::Reply<protoPB::ReqLogin>(reply));
        harness_.Step();
    }
};

TEST_F(LoginSceneTest, LoginSendsTheStoredCookieAndAnAcceptedOneOpensTheLobby) {
    LocalStorage::SetInitFlag("abc", "cookie-7");
    engine::LogCapture log;
    StartLogin();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Login"));
    const auto sent = Queued<protoPB::RequestLogin>(protoPB::ReqLogin);
    ASSERT_EQ(sent.size(), 1u);
    // The cookie alone identifies the player; it must be the stored one, unchanged.
    EXPECT_EQ(sent[0].cookie(), "cookie-7");
    ReplyLogin(true, 120);
    // The hook receives the profile once, with the coin count from the reply.
    ASSERT_EQ(roles_.size(), 1u);
    EXPECT_EQ(roles_[0].coin(), 120);
    EXPECT_EQ(ActiveScene(), "Lobby");
}

TEST_F(LoginSceneTest, ARefusedLoginGoesToRegisterAndKeepsTheAccountUntilANewOneIsMade) {
    LocalStorage::SetInitFlag("abc", "cookie-7");
    StartLogin();
    ReplyLogin(false);
    EXPECT_TRUE(roles_.empty());
    EXPECT_EQ(ActiveScene(), "Register");
    // The cookie survives the refusal; it is replaced only when a new registration is accepted.
    EXPECT_EQ(LocalStorage::GetCookie(), "cookie-7");
}

TEST_F(LoginSceneTest, AnUnreadableProfileIsReportedAndOffersTheRestart) {
    // Makes the profile hook throw, which stands for role data that cannot be read.
    roleInfoFails_ = true;
    StartLogin();
    engine::LogCapture log;
    ReplyLogin(true);
    // The exception does not escape the frame: it is logged under the message's name, and the
    // player gets a box.
    EXPECT_TRUE(log.ContainsFragment(engine::LogLevel::Error, "ReqLogin: "));
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].title, "提示");
    EXPECT_EQ(boxes_[0].content, "读取角色数据失败,请尝试重启游戏");
    EXPECT_EQ(ActiveScene(), "");
    boxes_[0].ok();
    // Confirming the box asks for the restart, and two frames are allowed for the entry scene to
    // become active.
    harness_.StepFrames(2);
    EXPECT_EQ(ActiveScene(), "Init");
}

}  // namespace
