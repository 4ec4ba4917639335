#pragma once

#include <libssh/libssh.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "ReplyEnd.h"

namespace quorin::bench {

// The floor over SSH: a blocking libssh session with one shell channel that writes a line and
// reads to the end of the reply (the error line, found by TReplyEnd), with no further parsing.
// The host key is not checked (loopback, the benchmark's own SSH front).
class TRawSshClient {
public:
    TRawSshClient(std::uint16_t port, const std::string& user, const std::string& password) {
        session_ = ssh_new();
        if (session_ == nullptr) throw std::runtime_error("raw SSH client: no session");
        const unsigned int portNumber = port;
        const bool processConfig = false;
        const int verbosity = SSH_LOG_NOLOG;
        ssh_options_set(session_, SSH_OPTIONS_PROCESS_CONFIG, &processConfig);
        ssh_options_set(session_, SSH_OPTIONS_LOG_VERBOSITY, &verbosity);
        ssh_options_set(session_, SSH_OPTIONS_HOST, "127.0.0.1");
        ssh_options_set(session_, SSH_OPTIONS_PORT, &portNumber);
        ssh_options_set(session_, SSH_OPTIONS_USER, user.c_str());
        if (ssh_connect(session_) != SSH_OK) Fail("connect");
        if (ssh_userauth_password(session_, nullptr, password.c_str()) != SSH_AUTH_SUCCESS) Fail("password");
        channel_ = ssh_channel_new(session_);
        if (channel_ == nullptr || ssh_channel_open_session(channel_) != SSH_OK) Fail("channel");
        if (ssh_channel_request_shell(channel_) != SSH_OK) Fail("shell");
        ReadUntil("Welcome");  // the greeting
    }
    ~TRawSshClient() {
        if (channel_ != nullptr) {
            ssh_channel_close(channel_);
            ssh_channel_free(channel_);
        }
        ssh_disconnect(session_);
        ssh_free(session_);
    }
    TRawSshClient(const TRawSshClient&) = delete;
    TRawSshClient& operator=(const TRawSshClient&) = delete;

    // Sends the line and returns the number of reply bytes read.
    std::size_t RoundTrip(const std::string& line) {
        const std::string bytes = line + "\n\r";
        if (ssh_channel_write(channel_, bytes.data(), static_cast<std::uint32_t>(bytes.size())) !=
            static_cast<int>(bytes.size()))
            Fail("write");
        return ReadUntil("error");
    }

private:
    std::size_t ReadUntil(const std::string& marker) {
        return ReadUntilMarked(
            marker,
            [&](char* buffer, std::size_t size) {
                return ssh_channel_read(channel_, buffer, static_cast<std::uint32_t>(size), 0);
            },
            [&] { Fail("read"); });
    }

    [[noreturn]] void Fail(const char* step) {
        throw std::runtime_error(std::string("raw SSH client: ") + step + ": " + ssh_get_error(session_));
    }

    ssh_session session_ = nullptr;
    ssh_channel channel_ = nullptr;
};

}  // namespace quorin::bench
