#pragma once

// WebQuery servers on loopback for the tests of TWebQueryStream: one whose answers the test
// scripts (cpp-httplib, HTTP or HTTPS), and a bare one that answers a list of raw HTTP answers,
// one per connection, an empty one closing the connection unanswered.

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace quorin::webquery_servers {

struct TSeenRequest {
    std::string method;
    std::string path;
    std::string apiKey;      // the x-api-key header
    std::string connection;  // the Connection header
    std::string body;
};

struct TAnswer {
    int httpStatus = 200;
    std::string json;
};

// {"body":[rows],"status":{"code":0,"message":"ok"}}; no body when there are no rows.
inline TAnswer Ok(const nlohmann::ordered_json& rows = nullptr) {
    nlohmann::ordered_json answer;
    if (!rows.is_null()) answer["body"] = rows;
    answer["status"] = {{"code", 0}, {"message", "ok"}};
    return {200, answer.dump()};
}

inline TAnswer Refused(int httpStatus, int code, const std::string& message, const nlohmann::ordered_json& extra = {}) {
    nlohmann::ordered_json status = {{"code", code}, {"message", message}};
    if (extra.is_object())
        for (const auto& [key, value] : extra.items()) status[key] = value;
    return {httpStatus, nlohmann::ordered_json{{"status", status}}.dump()};
}

inline TAnswer VersionAnswer(const std::string& version) {
    return Ok(nlohmann::ordered_json::array({{{"version", version}, {"build", "1700000000"}, {"platform", "Linux"}}}));
}

// Runs `answer` for every POST and GET, on the server's threads; keeps every request seen.
class TScriptedWebQuery {
public:
    using THandler = std::function<TAnswer(const TSeenRequest&)>;

    // HTTPS with the certificate and key files given, else HTTP.
    explicit TScriptedWebQuery(THandler answer, const std::string& certFile = {}, const std::string& keyFile = {})
        : answer_(std::move(answer)) {
        if (certFile.empty()) {
            server_ = std::make_unique<httplib::Server>();
        } else {
            server_ = std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str());
        }
        const auto handle = [this](const httplib::Request& request, httplib::Response& response) {
            TSeenRequest seen{request.method, request.path, request.get_header_value("x-api-key"),
                              request.get_header_value("Connection"), request.body};
            const TAnswer answer = answer_(seen);
            {
                const std::lock_guard lock(mutex_);
                seen_.push_back(std::move(seen));
            }
            changed_.notify_all();
            response.status = answer.httpStatus;
            response.set_content(answer.json, "application/json");
        };
        server_->Post(R"(/.*)", handle);
        server_->Get(R"(/.*)", handle);
        port_ = static_cast<std::uint16_t>(server_->bind_to_any_port("127.0.0.1"));
        thread_ = std::thread([this] { server_->listen_after_bind(); });
    }
    ~TScriptedWebQuery() {
        server_->stop();
        thread_.join();
    }

    std::uint16_t Port() const { return port_; }

    std::vector<TSeenRequest> Seen() const {
        const std::lock_guard lock(mutex_);
        return seen_;
    }

    std::vector<std::string> Paths() const {
        std::vector<std::string> paths;
        for (const TSeenRequest& request : Seen()) paths.push_back(request.path);
        return paths;
    }

    // Waits up to 10 s until `count` requests were seen; false when they were not.
    bool AwaitSeen(std::size_t count) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return seen_.size() >= count; });
    }

private:
    THandler answer_;
    std::unique_ptr<httplib::Server> server_;
    std::uint16_t port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<TSeenRequest> seen_;
};

// Takes one connection for each raw answer in turn, reads the request's head and answers with
// the bytes given, or closes without a byte for an empty one. Then it stops taking connections.
class TRawHttpServer {
public:
    explicit TRawHttpServer(std::vector<std::string> answers) : answers_(std::move(answers)) {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(listener_, 8) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            std::fprintf(stderr, "TRawHttpServer: cannot listen on loopback\n");
            std::abort();
        }
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~TRawHttpServer() {
        shutdown(listener_, SHUT_RDWR);
        thread_.join();
        close(listener_);
    }

    std::uint16_t Port() const { return port_; }

    // The request heads taken so far, one per connection.
    std::vector<std::string> Heads() const {
        const std::lock_guard lock(mutex_);
        return heads_;
    }

private:
    void Serve() {
        for (const std::string& answer : answers_) {
            const int connection = accept(listener_, nullptr, nullptr);
            if (connection < 0) return;
            std::string head;
            char buffer[4096];
            while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
                const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
                if (got <= 0) break;
                head.append(buffer, static_cast<std::size_t>(got));
            }
            {
                const std::lock_guard lock(mutex_);
                heads_.push_back(head.substr(0, head.find("\r\n")));
            }
            if (!answer.empty()) {
                [[maybe_unused]] const ssize_t sent = send(connection, answer.data(), answer.size(), MSG_NOSIGNAL);
            }
            close(connection);
        }
    }

    std::vector<std::string> answers_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<std::string> heads_;
};

// A whole HTTP answer with a JSON body, as TRawHttpServer sends it.
inline std::string RawHttpAnswer(const TAnswer& answer) {
    return "HTTP/1.1 " + std::to_string(answer.httpStatus) +
           " OK\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
           std::to_string(answer.json.size()) + "\r\n\r\n" + answer.json;
}

}  // namespace quorin::webquery_servers
