/*
 * Starts the simulator binary as a child process, hands its output to the test line by line and
 * collects its exit status. The constructor spawns the child, ReadLine cuts lines out of a buffer
 * filled from the pipe, and Stop or WaitForExit reaps the child. pid_ ties these together: it is
 * positive while a child is still to be reaped and -1 afterwards, which tells the destructor that
 * nothing is left to kill.
 */
#pragma once

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// The ts3sim program, started by the test as a user starts it.
// ts3sim started with stdout and stderr on a pipe; killed (SIGKILL) if a test leaves it running.
class Ts3sim {
public:
    explicit Ts3sim(std::vector<std::string> arguments) {
        int fds[2];
        if (::pipe(fds) != 0) throw std::runtime_error("pipe");
        stdout_ = fds[0];
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        // Both streams share one write end, so an error message on stderr also comes out of
        // ReadLine.
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        arguments.insert(arguments.begin(), QSIM_TS3SIM_PATH);
        // argv points into the strings of arguments, so that vector must stay unchanged until
        // posix_spawn returns.
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        int failed = posix_spawn(&pid_, QSIM_TS3SIM_PATH, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (failed != 0) throw std::runtime_error("posix_spawn");
    }
    ~Ts3sim() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(stdout_);
    }

    // The next stdout line, without its end; "" when none came within the limit.
    std::string ReadLine(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (buffer_.find('\n') == std::string::npos) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd entry{stdout_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&entry, 1, static_cast<int>(left.count())) <= 0) return "";
            char chunk[4096];
            ssize_t got = ::read(stdout_, chunk, sizeof chunk);
            if (got <= 0) return "";
            buffer_.append(chunk, static_cast<std::size_t>(got));
        }
        std::string line = buffer_.substr(0, buffer_.find('\n'));
        // The newline goes too: from "a\nb\n" the call returns "a" and leaves "b\n" for the next
        // call.
        buffer_.erase(0, line.size() + 1);
        return line;
    }

    // Sends signal and waits (bounded) for the exit; the exit status, or -1.
    int Stop(int signal) {
        ::kill(pid_, signal);
        return WaitForExit();
    }

    int WaitForExit(std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                // Once reaped, the process number can be given to another process, so the
                // destructor must no longer signal it.
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // pid_ keeps its value here, so the destructor still kills and reaps a child that
        // outlasted the limit.
        return -1;
    }

private:
    pid_t pid_ = -1;
    int stdout_ = -1;
    std::string buffer_;
};
