#include "platform/qt_page_fetcher.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace kestrel::platform {
namespace {

// Why a reply carries no page, for the user: the HTTP status when there was one, else Qt's text.
std::string failureOf(QNetworkReply& reply) {
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && status.toInt() >= 400)
        return "HTTP " + std::to_string(status.toInt());
    if (reply.error() == QNetworkReply::OperationCanceledError)
        return "连接超时";
    return reply.errorString().toStdString();
}

} // namespace

QtPageFetcher::QtPageFetcher(std::chrono::milliseconds timeout, QObject* parent)
    : QObject(parent), network_(new QNetworkAccessManager(this)), timeout_(timeout) {}

QtPageFetcher::~QtPageFetcher() {
    cancel();
}

void QtPageFetcher::fetch(const std::string& url, Done done) {
    const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
    if (!address.isValid() || (address.scheme() != "http" && address.scheme() != "https")) {
        done(FetchReply{false, {}, "网址无效：" + url});
        return;
    }
    QNetworkRequest request(address);
    request.setTransferTimeout(static_cast<int>(timeout_.count()));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = network_->get(request);
    waiting_.append(reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply, done = std::move(done)] {
        waiting_.removeAll(reply);
        reply->deleteLater();
        FetchReply answer;
        if (reply->error() == QNetworkReply::NoError) {
            const QByteArray body = reply->readAll();
            answer = FetchReply{true, std::string(body.constData(), static_cast<std::size_t>(body.size())), {}};
        } else {
            answer.error = failureOf(*reply);
        }
        done(std::move(answer));
    });
}

void QtPageFetcher::cancel() {
    const QVector<QPointer<QNetworkReply>> replies = std::exchange(waiting_, {});
    for (const QPointer<QNetworkReply>& reply : replies) {
        if (!reply)
            continue;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

} // namespace kestrel::platform
