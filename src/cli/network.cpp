/*
 * Gives CLI verbs a page fetcher backed by Qt: the constructor makes a QCoreApplication only when
 * none exists, then the fetcher, and waitUntil blocks processing events until the caller's
 * condition holds.
 */
#include "cli/network.h"

#include "platform/qt_page_fetcher.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <optional>

namespace kestrel::cli {

struct Network::Impl {
    // Qt keeps references to argc and argv for the application's life.
    int argc = 1;
    // A writable buffer, since argv holds pointers to non-const char.
    char name[12] = "kestrel-cli";
    char* argv[2] = {name, nullptr};
    std::optional<QCoreApplication> application;
    // Declared after the application, so it is destroyed before it.
    std::optional<platform::QtPageFetcher> fetcher;
};

Network::Network() : impl_(std::make_unique<Impl>()) {
    if (!QCoreApplication::instance())
        impl_->application.emplace(impl_->argc, impl_->argv);
    impl_->fetcher.emplace();
}

Network::~Network() = default;

PageFetcher& Network::fetcher() {
    return *impl_->fetcher;
}

void Network::waitUntil(const std::function<bool()>& ended) {
    while (!ended())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace kestrel::cli
