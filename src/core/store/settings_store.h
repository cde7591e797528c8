#pragma once
// The per-user settings store: text values by application, section and key. The program's
// adapter keeps them in the operating system's store; tests use MemorySettingsStore.

#include <map>
#include <optional>
#include <string>
#include <tuple>

namespace kestrel {

inline constexpr const char* kSettingsApplication = "VORTAQ";
inline constexpr const char* kSettingsSection = "IniSetting";

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // The stored text, or nothing when the key is missing or the store cannot be read.
    virtual std::optional<std::string> read(const std::string& application, const std::string& section,
                                            const std::string& key) = 0;
    // A failure to save is ignored by callers: the setting then lasts for this run only.
    virtual void write(const std::string& application, const std::string& section, const std::string& key,
                       const std::string& value) = 0;
};

class MemorySettingsStore : public SettingsStore {
public:
    std::optional<std::string> read(const std::string& application, const std::string& section,
                                    const std::string& key) override {
        auto it = values_.find({application, section, key});
        if (it == values_.end())
            return std::nullopt;
        return it->second;
    }
    void write(const std::string& application, const std::string& section, const std::string& key,
               const std::string& value) override {
        values_[{application, section, key}] = value;
    }

private:
    std::map<std::tuple<std::string, std::string, std::string>, std::string> values_;
};

} // namespace kestrel
