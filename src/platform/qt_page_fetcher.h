#pragma once
// PageFetcher on Qt Network: asynchronous GET requests answered from the event loop of the
// thread that owns the fetcher, each given up after an idle timeout, its overall deadline or its
// size limit.

#include "core/online/page_fetcher.h"

#include <QObject>
#include <QPointer>
#include <QVector>
#include <chrono>

class QNetworkAccessManager;
class QNetworkReply;

namespace kestrel::platform {

class QtPageFetcher : public QObject, public PageFetcher {
public:
    // idleTimeout: how long the transfer may stand still before it fails.
    explicit QtPageFetcher(std::chrono::milliseconds idleTimeout = std::chrono::seconds(20),
                           QObject* parent = nullptr);
    ~QtPageFetcher() override;

    void fetch(const std::string& url, const FetchLimits& limits, Done done) override;
    void cancel() override;

private:
    QNetworkAccessManager* network_;
    std::chrono::milliseconds idleTimeout_;
    QVector<QPointer<QNetworkReply>> waiting_;
};

} // namespace kestrel::platform
