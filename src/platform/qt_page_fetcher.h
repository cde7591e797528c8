#pragma once
// PageFetcher on Qt Network: asynchronous GET requests answered from the event loop of the
// thread that owns the fetcher, each given up after a timeout.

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
    explicit QtPageFetcher(std::chrono::milliseconds timeout = std::chrono::seconds(20), QObject* parent = nullptr);
    ~QtPageFetcher() override;

    void fetch(const std::string& url, Done done) override;
    void cancel() override;

private:
    QNetworkAccessManager* network_;
    std::chrono::milliseconds timeout_;
    QVector<QPointer<QNetworkReply>> waiting_;
};

} // namespace kestrel::platform
