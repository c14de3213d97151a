#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace engine {
class Preferences;
class SecureStore;
}  // namespace engine

// The one access path to what the client keeps between runs. Plain values live
// in the preferences; the login cookie lives in the secure store, and the
// preference "Cookie" only names the secret that holds it. Opens the user's
// data folder on first use unless Open chose another. Main thread only.
class LocalStorage {
  public:
    // Opens "prefs.db" and the secret folder "secure" inside `dataDir`,
    // replacing the stores in use.
    static bool Open(const std::filesystem::path& dataDir);
    static void Close();

    static std::string GetDefalutServerAddress();
    static void SetDefaultServerAddress(const std::string& address);
    static std::string GetPlayerName();
    static std::string GetCookie();
    // True when "InitFlag" and the cookie are both present, whatever their values.
    static bool IsInited();
    // Wipes every stored preference and the cookie, then stores name, cookie and
    // "InitFlag" = 1; all of it or none survives a crash. False when nothing changed.
    static bool SetInitFlag(const std::string& name, const std::string& cookie);
    // Wipes every preference and secret.
    static bool DeleteAll();

    static engine::Preferences* Preferences();

  private:
    struct Stores;
    static Stores* Current();
    static std::unique_ptr<Stores>& Slot();
};
