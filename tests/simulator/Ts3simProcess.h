#pragma once

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// The ts3sim program, started by the test as a user starts it.
// ts3sim started with stdout and stderr on a pipe; killed (SIGKILL) if a test leaves it running.
class Ts3sim {
public:
    // openFiles > 0: the process may hold at most that many descriptors (RLIMIT_NOFILE), and
    // gets none of this one's but its standard output and error. environment: "NAME=value"
    // entries that go before (and so over) this process's own.
    explicit Ts3sim(std::vector<std::string> arguments, int openFiles = 0, std::vector<std::string> environment = {}) {
        int fds[2];
        if (::pipe(fds) != 0) throw std::runtime_error("pipe");
        stdout_ = fds[0];
        extraEnvironment_ = std::move(environment);
        for (std::string& entry : extraEnvironment_) environment_.push_back(entry.data());
        for (char** entry = environ; *entry != nullptr; ++entry) environment_.push_back(*entry);
        environment_.push_back(nullptr);
        if (openFiles > 0) {
            Fork(std::move(arguments), fds[1], openFiles);
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::string program = QSIM_TS3SIM_PATH;
        std::vector<char*> argv{program.data()};
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        int failed = posix_spawn(&pid_, QSIM_TS3SIM_PATH, &actions, nullptr, argv.data(), environment_.data());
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

    pid_t Pid() const { return pid_; }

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
    void Fork(std::vector<std::string> arguments, int output, int openFiles) {
        std::string program = QSIM_TS3SIM_PATH;
        std::vector<char*> argv{program.data()};
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        const rlimit limit{static_cast<rlim_t>(openFiles), static_cast<rlim_t>(openFiles)};
        pid_ = ::fork();
        if (pid_ == 0) {
            // Only async-signal-safe calls between fork and exec.
            ::dup2(output, STDOUT_FILENO);
            ::dup2(output, STDERR_FILENO);
            ::syscall(SYS_close_range, 3u, ~0u, 0u);
            ::setrlimit(RLIMIT_NOFILE, &limit);
            ::execve(argv[0], argv.data(), environment_.data());
            ::_exit(127);
        }
        ::close(output);
        if (pid_ < 0) throw std::runtime_error("fork");
    }

    std::vector<std::string> extraEnvironment_;
    std::vector<char*> environment_;
    pid_t pid_ = -1;
    int stdout_ = -1;
    std::string buffer_;
};

// A field of /proc/PID/status in kB (VmHWM: the peak resident set), -1 when it cannot be read.
inline long ProcessStatusKb(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
    }
    return -1;
}

// The CPU time a process has used so far (user and system), in clock ticks.
inline long ProcessCpuTicks(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The fields after the command name, which is in parentheses: state is field 3, utime 14, stime 15.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    for (int number = 3; number <= 15 && fields >> field; ++number) {
        if (number >= 14) ticks += std::stol(field);
    }
    return ticks;
}

// For a child whose memory is measured: AddressSanitizer (when the child is built with it) keeps
// no freed blocks to catch their later use, so that the peak shows what the program holds.
inline std::string WithoutFreedBlockQuarantine() {
    const char* options = std::getenv("ASAN_OPTIONS");
    return std::string("ASAN_OPTIONS=") + (options != nullptr ? std::string(options) + ":" : "") +
           "quarantine_size_mb=0";
}
