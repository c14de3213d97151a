/*
 * Keeps plain values in a preferences database and the login cookie in a secure store, tied
 * together by a random secret name held in the preferences. The accessors reach both through
 * Current, which opens the default folder on first use; if that fails, the getters answer with an
 * empty string, false or null. SetInitFlag writes the new secret, switches the preferences to it
 * in one transaction and then drops the old secrets. Open repeats that last step, so an
 * interrupted switch is tidied at the next start.
 */
#include "net/LocalStorage.h"

#include <cstdint>
#include <random>

#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/SecureStore.h"

namespace {

constexpr const char* kDefaultServer = "DefalutServer";
constexpr const char* kPlayerName = "PlayerName";
constexpr const char* kCookie = "Cookie";
constexpr const char* kInitFlag = "InitFlag";

std::string NewSecretName() {
    std::random_device random;
    // Two 32-bit draws fill the 64 bits. The cast must come before the shift, because shifting a
    // 32-bit value by 32 is undefined.
    const std::uint64_t id = (static_cast<std::uint64_t>(random()) << 32) ^ random();
    constexpr const char* kHex = "0123456789abcdef";
    std::string name = "cookie-";
    // Going from the top four bits down keeps leading zeros, so the name has sixteen digits
    // whatever the id: 0x2A ends in "002a".
    for (int shift = 60; shift >= 0; shift -= 4) name += kHex[(id >> shift) & 0xF];
    return name;
}

}  // namespace

struct LocalStorage::Stores {
    std::unique_ptr<engine::Preferences> prefs;
    std::unique_ptr<engine::SecureStore> secrets;

    std::string CookieSecretName() const { return prefs->GetString(kCookie).value_or(""); }

    // Secrets the preferences do not name are left over from a write cut short.
    void RemoveSecretsExcept(const std::string& keep) {
        for (const std::string& name : secrets->Names()) {
            if (name != keep) secrets->Remove(name);
        }
    }
};

std::unique_ptr<LocalStorage::Stores>& LocalStorage::Slot() {
    static std::unique_ptr<Stores> stores;
    return stores;
}

bool LocalStorage::Open(const std::filesystem::path& dataDir) {
    auto stores = std::make_unique<Stores>();
    stores->prefs = engine::Preferences::Open(dataDir / "prefs.db");
    stores->secrets = engine::SecureStore::Open(dataDir / "secure");
    if (!stores->prefs || !stores->secrets) {
        engine::Log::Error("LocalStorage: cannot open the stores in " + dataDir.string());
        // A failed open also drops the stores used before. The next access through Current then
        // tries the default folder, not this one.
        Slot().reset();
        return false;
    }
    // The cleanup runs before the stores are published and keeps only the secret the preferences
    // name, whether a crash came before or after the switch.
    stores->RemoveSecretsExcept(stores->CookieSecretName());
    Slot() = std::move(stores);
    return true;
}

void LocalStorage::Close() {
    Slot().reset();
}

LocalStorage::Stores* LocalStorage::Current() {
    // A failed open leaves the slot empty, so each later access tries again.
    if (!Slot()) Open(engine::Preferences::DataDir());
    return Slot().get();
}

engine::Preferences* LocalStorage::Preferences() {
    Stores* stores = Current();
    return stores ? stores->prefs.get() : nullptr;
}

std::string LocalStorage::GetDefalutServerAddress() {
    Stores* stores = Current();
    return stores ? stores->prefs->GetString(kDefaultServer).value_or("") : "";
}

void LocalStorage::SetDefaultServerAddress(const std::string& address) {
    Stores* stores = Current();
    if (stores) stores->prefs->SetString(kDefaultServer, address);
    engine::Log::Info("SetServerAddress:" + address);
}

std::string LocalStorage::GetPlayerName() {
    Stores* stores = Current();
    return stores ? stores->prefs->GetString(kPlayerName).value_or("") : "";
}

std::string LocalStorage::GetCookie() {
    Stores* stores = Current();
    if (!stores) return "";
    const std::string name = stores->CookieSecretName();
    if (name.empty()) return "";
    return stores->secrets->Get(name).value_or("");
}

bool LocalStorage::IsInited() {
    Stores* stores = Current();
    if (!stores || !stores->prefs->Has(kInitFlag)) return false;
    const std::string name = stores->CookieSecretName();
    // The flag alone is not enough: if the named secret is gone, the player counts as
    // unregistered. An empty cookie that is present still counts.
    return !name.empty() && stores->secrets->Get(name).has_value();
}

bool LocalStorage::SetInitFlag(const std::string& name, const std::string& cookie) {
    Stores* stores = Current();
    if (!stores) return false;
    // The new secret is written first under a fresh name; the one transaction
    // below then switches everything to it, so a crash at any point leaves the
    // old registration or the new one whole.
    const std::string secretName = NewSecretName();
    if (!stores->secrets->Put(secretName, cookie)) {
        engine::Log::Error("SetInitFlag: cannot store the login cookie");
        return false;
    }
    // DeleteAll inside the transaction also forgets the saved server address. The chain stops at
    // the first step that fails and hands false to the transaction.
    const bool stored = stores->prefs->Transaction([&](engine::Preferences& prefs) {
        return prefs.DeleteAll() && prefs.SetString(kPlayerName, name) &&
               prefs.SetString(kCookie, secretName) && prefs.SetInt(kInitFlag, 1);
    });
    if (!stored) {
        engine::Log::Error("SetInitFlag: cannot store the registration");
        // The switch failed, so nothing names the new secret and it is taken back.
        stores->secrets->Remove(secretName);
        return false;
    }
    // Old secrets go only after the preferences name the new one; removing them earlier would lose
    // the old login if the transaction failed.
    stores->RemoveSecretsExcept(secretName);
    return true;
}

bool LocalStorage::DeleteAll() {
    Stores* stores = Current();
    if (!stores) return false;
    const bool ok = stores->prefs->DeleteAll();
    stores->RemoveSecretsExcept("");
    return ok;
}
