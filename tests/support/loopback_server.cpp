/*
 * A loopback HTTP server for tests and a fetcher that talks to it. Every GET goes through one
 * handler on the server's thread, which records the target and takes the canned answer queued for
 * it. It shares the mutex with answer and requests on the test's thread. Plain answers are sent
 * whole; repeated or pieced ones are streamed through a content provider, with or without a
 * length. The constructor returns only once the server is listening, and the destructor stops the
 * server before joining its thread.
 */
#include "loopback_server.h"

#include <chrono>
#include <httplib.h>
#include <stdexcept>
#include <thread>

namespace kestrel::test {

// State shared by the test's thread and the server's thread; mutex guards answers and requests.
struct LoopbackServer::Impl {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    mutable std::mutex mutex;
    std::map<std::string, std::vector<Response>> answers;
    std::vector<std::string> requests;

    // The last queued response is never removed, so it answers every later request. For example,
    // after answerInTurn with [A, B], the first request gets A and every request after that gets
    // B.
    Response respond(const std::string& target) {
        std::lock_guard lock(mutex);
        requests.push_back(target);
        auto it = answers.find(target);
        if (it == answers.end())
            return Response{404, "not found", "text/plain"};
        Response response = it->second.front();
        if (it->second.size() > 1)
            it->second.erase(it->second.begin());
        return response;
    }
};

namespace {

// The request's path with its query as the client sent it.
std::string targetOf(const httplib::Request& request) {
    // The query is rebuilt from the parameters httplib has already parsed. A target passed to
    // answer must therefore spell its query the way this rebuild writes it.
    std::string target = request.path;
    std::string query;
    for (const auto& [key, value] : request.params)
        query += (query.empty() ? "?" : "&") + key + "=" + value;
    return target + query;
}

} // namespace

LoopbackServer::LoopbackServer() : impl_(std::make_unique<Impl>()) {
    // The raw Impl pointer stays valid for the handler because the destructor stops and joins the
    // server before impl_ is freed.
    impl_->server.Get(".*", [impl = impl_.get()](const httplib::Request& request, httplib::Response& response) {
        const Response answer = impl->respond(targetOf(request));
        // The delay runs on the server's thread, before anything of the answer is sent.
        std::this_thread::sleep_for(answer.delay);
        response.status = answer.status;
        // With a single copy and no pieces, the body is sent whole with a length.
        if (answer.repeat == 1 && answer.pieceBytes == 0) {
            response.set_content(answer.body, answer.contentType.c_str());
            return;
        }
        // The total length is the body's size times repeat, counted in 64 bits: a 10-byte body
        // with repeat 3 gives 30 bytes.
        const std::uint64_t total = answer.body.size() * answer.repeat;
        auto provide = [answer, total, server = &impl->server](std::size_t offset, httplib::DataSink& sink) {
            // Ending when the server is stopping keeps an endless answer from holding stop() and
            // the destructor.
            if (offset >= total || !server->is_running()) {
                sink.done();
                return true;
            }
            // 64 << 10 is 65536, the 64 KiB default piece.
            const std::size_t piece = answer.pieceBytes ? answer.pieceBytes : std::size_t{64} << 10;
            std::string bytes;
            // Bytes are taken cyclically from the body. With body "abc", offset 4 starts at 'b'.
            for (std::uint64_t at = offset; bytes.size() < piece && at < total; ++at)
                bytes.push_back(answer.body[at % answer.body.size()]);
            if (!sink.write(bytes.data(), bytes.size()))
                return false; // the client went away
            std::this_thread::sleep_for(answer.pieceDelay);
            return true;
        };
        // announceLength sends total as Content-Length; otherwise the answer goes out with chunked
        // encoding.
        if (answer.announceLength)
            response.set_content_provider(static_cast<std::size_t>(total), answer.contentType,
                                          [provide](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                              return provide(offset, sink);
                                          });
        else
            response.set_chunked_content_provider(answer.contentType, provide);
    });
    // One request per connection: a client's idle connection would hold stop() until it times out.
    impl_->server.set_keep_alive_max_count(1);
    // Binding first makes the port known before any request. A port of 0 or below means binding
    // failed.
    impl_->port = impl_->server.bind_to_any_port("127.0.0.1");
    if (impl_->port <= 0)
        throw std::runtime_error("no free port on 127.0.0.1");
    // listen_after_bind blocks, so it runs on its own thread. The loop below waits until the
    // server is running, so requests made right after construction are not refused.
    impl_->thread = std::thread([impl = impl_.get()] { impl->server.listen_after_bind(); });
    while (!impl_->server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackServer::~LoopbackServer() {
    // stop must come first; without it, join would wait forever on the listening thread.
    impl_->server.stop();
    impl_->thread.join();
}

std::string LoopbackServer::address() const {
    return "http://127.0.0.1:" + std::to_string(impl_->port);
}

void LoopbackServer::answer(const std::string& target, Response response) {
    // Replaces any earlier answers for target with this single one.
    answerInTurn(target, {std::move(response)});
}

void LoopbackServer::answerInTurn(const std::string& target, std::vector<Response> responses) {
    std::lock_guard lock(impl_->mutex);
    // Replaces the whole queue, so answers from an earlier call no longer apply.
    impl_->answers[target] = std::move(responses);
}

std::vector<std::string> LoopbackServer::requests() const {
    std::lock_guard lock(impl_->mutex);
    // Returns a copy made under the lock, because the server thread appends while tests read.
    return impl_->requests;
}

void LoopbackFetcher::fetch(const std::string& url, const FetchLimits& limits, Done done) {
    // Records every limit before the request, including calls that fail.
    limitsAsked.push_back(limits);
    // url = "http://127.0.0.1:<port><target>"
    const std::size_t hostStart = url.find("//") + 2;
    const std::size_t pathStart = url.find('/', hostStart);
    const std::string host = url.substr(0, pathStart);
    const std::string target = pathStart == std::string::npos ? "/" : url.substr(pathStart);
    httplib::Client client(host);
    // Five-second connect and read timeouts keep a silent server from hanging the test.
    client.set_connection_timeout(5);
    client.set_read_timeout(5);
    std::string body;
    int status = 0;
    bool tooLong = false;
    const httplib::Result result = client.Get(
        target,
        [&](const httplib::Response& response) {
            status = response.status;
            return true;
        },
        [&](const char* data, std::size_t length) {
            // For example, with maxBytes 100, a 90-byte body and a 20-byte chunk, the download is
            // too long. Returning false aborts it.
            tooLong = body.size() + length > limits.maxBytes;
            if (!tooLong)
                body.append(data, length);
            return !tooLong;
        });
    // Checked before result, because the aborted download also makes result an error; this way the
    // size-limit message wins.
    if (tooLong) {
        done(FetchReply{false, {}, "文件超过限制，已停止下载"});
        return;
    }
    if (!result) {
        done(FetchReply{false, {}, httplib::to_string(result.error())});
        return;
    }
    // Any status of 400 or more fails with text such as "HTTP 404" and no body.
    if (status >= 400) {
        done(FetchReply{false, {}, "HTTP " + std::to_string(status)});
        return;
    }
    done(FetchReply{true, std::move(body), {}});
}

} // namespace kestrel::test
