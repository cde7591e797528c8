/*
 * Implements QtPageFetcher's asynchronous GETs: fetch checks the address, starts a reply and
 * shares one Transfer among that reply's handlers, which read the body piece by piece and may cut
 * it off on the size limit or the overall deadline. A cut-off records its reason and aborts the
 * reply, so each started transfer ends in the finished handler, which turns the recorded reason,
 * Qt's error or the body into one FetchReply. Transfer::answer lets the callback run at most once.
 * cancel disconnects and aborts the replies still listed in waiting_, so those fetches are never
 * answered.
 */
#include "platform/qt_page_fetcher.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <exception>
#include <memory>

namespace kestrel::platform {
namespace {

// Why a reply carries no page, for the user: the HTTP status when there was one, else Qt's text.
std::string failureOf(QNetworkReply& reply) {
    // Limit cut-offs are reported by the finished handler before this is reached, so a cancelled
    // reply seen here was not stopped by a limit and is reported as a timeout; a status of 400 or
    // more wins over Qt's text, e.g. "HTTP 404".
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && status.toInt() >= 400)
        return "HTTP " + std::to_string(status.toInt());
    if (reply.error() == QNetworkReply::OperationCanceledError)
        return "连接超时";
    return reply.errorString().toStdString();
}

// From 1 MiB up the size is whole mebibytes, truncated: 3,500,000 bytes gives "3 MB"; below that
// it is given in bytes.
std::string sizeText(std::size_t bytes) {
    return bytes >= (1u << 20) ? std::to_string(bytes >> 20) + " MB" : std::to_string(bytes) + "字节";
}

// One request in flight: the body read as it comes, so that a limit is checked on every piece
// and the reply's own buffer never grows, and the one answer it gives.
struct Transfer {
    // A copy of the caller's limits, read by the piece reader on every readyRead.
    FetchLimits limits;
    PageFetcher::Done done;
    std::string body;
    std::string cutOff; // why the transfer was cancelled by a limit; empty while within them
    // Set by the first answer; later calls return at once.
    bool answered = false;

    void answer(FetchReply reply) {
        if (std::exchange(answered, true))
            return;
        try {
            done(std::move(reply));
        } catch (const std::exception&) {
            // The caller's own failure must not unwind through the event loop; it has its answer.
        }
    }
};

} // namespace

// The access manager is a child of the fetcher, so Qt deletes it with the fetcher.
QtPageFetcher::QtPageFetcher(std::chrono::milliseconds idleTimeout, QObject* parent)
    : QObject(parent), network_(new QNetworkAccessManager(this)), idleTimeout_(idleTimeout) {}

// Replies still in flight are aborted here and their callers get no answer.
QtPageFetcher::~QtPageFetcher() {
    cancel();
}

void QtPageFetcher::fetch(const std::string& url, const FetchLimits& limits, Done done) {
    // A bad or non-HTTP(S) address is answered synchronously, before fetch returns and outside
    // Transfer::answer, so an exception from done leaves fetch.
    const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
    if (!address.isValid() || (address.scheme() != "http" && address.scheme() != "https")) {
        done(FetchReply{false, {}, "网址无效：" + url});
        return;
    }
    QNetworkRequest request(address);
    request.setTransferTimeout(static_cast<int>(idleTimeout_.count()));
    // Redirects are followed, except from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = network_->get(request);
    // waiting_ holds QPointers, so cancel can skip replies Qt has already deleted.
    waiting_.append(reply);
    // Shared so that every handler's copy refers to one Transfer, which lives as long as the last
    // connection holding it.
    auto transfer = std::make_shared<Transfer>(Transfer{limits, std::move(done), {}, {}, false});

    const auto cutOff = [reply, transfer](std::string why) {
        transfer->cutOff = std::move(why);
        reply->abort(); // finished follows at once
    };
    const std::string tooLong = "文件超过" + sizeText(limits.maxBytes) + "，已停止下载";
    // Checked before reading: with a 1 MB limit, 900 KB kept and 200 KB available, the sum is over
    // the limit and nothing more is appended; reading everything else keeps the reply's buffer
    // empty.
    const auto readPiece = [reply, transfer, cutOff, tooLong] {
        const qint64 available = reply->bytesAvailable();
        if (transfer->body.size() + static_cast<std::size_t>(available) > transfer->limits.maxBytes) {
            cutOff(tooLong);
            return;
        }
        const QByteArray piece = reply->readAll();
        transfer->body.append(piece.constData(), static_cast<std::size_t>(piece.size()));
    };
    // A declared Content-Length over the limit stops the transfer before any body arrives; without
    // the header only readPiece checks.
    connect(reply, &QNetworkReply::metaDataChanged, this, [reply, transfer, cutOff, tooLong] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toULongLong() > transfer->limits.maxBytes)
            cutOff(tooLong);
    });
    connect(reply, &QNetworkReply::readyRead, this, readPiece);
    // Parented to the reply so it is deleted with it; unlike the idle timeout, it bounds the whole
    // transfer.
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, this, [transfer, cutOff, limits] {
        if (transfer->cutOff.empty())
            cutOff("下载超过" +
                   std::to_string(std::chrono::duration_cast<std::chrono::seconds>(limits.deadline).count()) +
                   "秒仍未完成，已停止下载");
    });
    deadline->start(limits.deadline);

    connect(reply, &QNetworkReply::finished, this, [this, reply, transfer, readPiece] {
        waiting_.removeAll(reply);
        reply->deleteLater();
        FetchReply answer;
        // An aborted reply also reports an error, so a recorded cut-off reason must be checked
        // first.
        if (!transfer->cutOff.empty()) {
            answer.error = transfer->cutOff;
        } else if (reply->error() == QNetworkReply::NoError) {
            // Reads what came after the last readyRead, which can still exceed the limit.
            readPiece();
            if (transfer->cutOff.empty())
                answer = FetchReply{true, std::move(transfer->body), {}};
            else
                answer.error = transfer->cutOff;
        } else {
            answer.error = failureOf(*reply);
        }
        // Releases the body on the error paths; on success it has already been moved into the
        // answer.
        transfer->body = {};
        transfer->answer(std::move(answer));
    });
}

void QtPageFetcher::cancel() {
    // waiting_ is emptied first, and each reply is disconnected before it is aborted, so the
    // finished handler neither runs nor changes the list being walked.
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
