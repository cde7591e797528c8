/*
 * Holds what a command runs with and builds its Workbench only on the first workbench() call, with
 * the thread count set by then.
 */
#include "cli/command.h"
#include "core/workbench/workbench.h"

namespace kestrel::cli {

Context::Context(Args a, std::ostream& o, std::ostream& e, std::filesystem::path dir, SettingsStore& s)
    : args(std::move(a)), out(o), err(e), dataDir(std::move(dir)), settings(s) {}

Context::~Context() = default;

Workbench& Context::workbench() {
    if (!workbench_) {
        auto workbench = std::make_unique<Workbench>(settings, threads);
        // Opened before it is kept, so an open that throws leaves workbench_ empty for the next
        // call.
        workbench->open(dataDir);
        workbench_ = std::move(workbench);
    }
    return *workbench_;
}

} // namespace kestrel::cli
