#pragma once

#include "core/store/settings_store.h"

namespace kestrel {

// Keeps the settings in the user's QSettings store: organisation = application ("VORTAQ"),
// one group per section.
class QtSettingsStore : public SettingsStore {
public:
    std::optional<std::string> read(const std::string& application, const std::string& section,
                                    const std::string& key) override;
    void write(const std::string& application, const std::string& section, const std::string& key,
               const std::string& value) override;
};

} // namespace kestrel
