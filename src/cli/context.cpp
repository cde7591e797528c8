#include "cli/command.h"
#include "core/store/store.h"

namespace kestrel::cli {

Context::Context(Args a, std::ostream& o, std::ostream& e, std::filesystem::path dir, SettingsStore& s)
    : args(std::move(a)), out(o), err(e), dataDir(std::move(dir)), settings(s) {}

Context::~Context() = default;

Store& Context::store() {
    if (!store_) {
        store_ = std::make_unique<Store>(Store::open(dataDir));
    }
    return *store_;
}

} // namespace kestrel::cli
