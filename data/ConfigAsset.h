#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "data/ConfigStore.h"
#include "data/KeyedTable.h"
#include "engine/platform/Log.h"
#include "protocol/EnumText.h"
#include "protocol/ProtocolError.h"
#include "protocol/Wire.h"

// Reads one configuration asset as its list message. A missing asset logs the
// loader's own line (none when empty); an asset that does not parse logs one
// line naming it. Both give null, so the loader keeps an empty table and
// start-up goes on: a half-merged table would be worse than none.
class ConfigAsset {
  public:
    template <class List>
    static std::shared_ptr<const List> Load(const ConfigReader& read, const std::string& path,
                                            std::string_view missingLine) {
        const auto bytes = read ? read(path) : std::nullopt;
        if (!bytes) {
            if (!missingLine.empty()) engine::Log::Error(missingLine);
            return nullptr;
        }
        try {
            return std::make_shared<const List>(ParseMessage<List>(std::string_view(*bytes)));
        } catch (const ProtocolError&) {
            LogParseFailed(path);
            return nullptr;
        }
    }

    // Adds every record of `items` (a list field of *owner) under key(record),
    // in order; the records share the owner's lifetime.
    template <class K, class R, class Owner, class Items, class KeyFn>
    static void Index(KeyedTable<K, R>& table, const std::shared_ptr<const Owner>& owner, const Items& items,
                      KeyFn key, std::string_view path) {
        for (const R& record : items) {
            const K k = key(record);
            if (!table.Add(k, std::shared_ptr<const R>(owner, &record))) LogDuplicateKey(path, KeyText(k));
        }
    }

    static void LogParseFailed(std::string_view path);
    // Two records of one table under one key: the later one wins, in the first place.
    static void LogDuplicateKey(std::string_view path, std::string_view key);

  private:
    template <class K>
    static std::string KeyText(K key) {
        if constexpr (std::is_enum_v<K>) {
            return EnumName(key);
        } else {
            return std::to_string(key);
        }
    }
};
