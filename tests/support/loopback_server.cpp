#include "loopback_server.h"

#include <chrono>
#include <httplib.h>
#include <stdexcept>
#include <thread>

namespace kestrel::test {

struct LoopbackServer::Impl {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    mutable std::mutex mutex;
    std::map<std::string, std::vector<Response>> answers;
    std::vector<std::string> requests;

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
    std::string target = request.path;
    std::string query;
    for (const auto& [key, value] : request.params)
        query += (query.empty() ? "?" : "&") + key + "=" + value;
    return target + query;
}

} // namespace

LoopbackServer::LoopbackServer() : impl_(std::make_unique<Impl>()) {
    impl_->server.Get(".*", [impl = impl_.get()](const httplib::Request& request, httplib::Response& response) {
        const Response answer = impl->respond(targetOf(request));
        std::this_thread::sleep_for(answer.delay);
        response.status = answer.status;
        response.set_content(answer.body, answer.contentType.c_str());
    });
    // One request per connection: a client's idle connection would hold stop() until it times out.
    impl_->server.set_keep_alive_max_count(1);
    impl_->port = impl_->server.bind_to_any_port("127.0.0.1");
    if (impl_->port <= 0)
        throw std::runtime_error("no free port on 127.0.0.1");
    impl_->thread = std::thread([impl = impl_.get()] { impl->server.listen_after_bind(); });
    while (!impl_->server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackServer::~LoopbackServer() {
    impl_->server.stop();
    impl_->thread.join();
}

std::string LoopbackServer::address() const {
    return "http://127.0.0.1:" + std::to_string(impl_->port);
}

void LoopbackServer::answer(const std::string& target, Response response) {
    answerInTurn(target, {std::move(response)});
}

void LoopbackServer::answerInTurn(const std::string& target, std::vector<Response> responses) {
    std::lock_guard lock(impl_->mutex);
    impl_->answers[target] = std::move(responses);
}

std::vector<std::string> LoopbackServer::requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->requests;
}

void LoopbackFetcher::fetch(const std::string& url, Done done) {
    // url = "http://127.0.0.1:<port><target>"
    const std::size_t hostStart = url.find("//") + 2;
    const std::size_t pathStart = url.find('/', hostStart);
    const std::string host = url.substr(0, pathStart);
    const std::string target = pathStart == std::string::npos ? "/" : url.substr(pathStart);
    httplib::Client client(host);
    client.set_connection_timeout(5);
    client.set_read_timeout(5);
    const httplib::Result result = client.Get(target);
    if (!result) {
        done(FetchReply{false, {}, httplib::to_string(result.error())});
        return;
    }
    if (result->status >= 400) {
        done(FetchReply{false, {}, "HTTP " + std::to_string(result->status)});
        return;
    }
    done(FetchReply{true, result->body, {}});
}

} // namespace kestrel::test
