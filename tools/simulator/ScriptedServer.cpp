/*
 * Runs a poll loop on a background thread that plays scripted answers to one client at a time.
 * Bytes read from the client are recorded and split into lines, a line turns a script into steps,
 * the steps fill an output queue, and the loop flushes that queue to the socket. Other threads
 * hand over scripts and bytes under mutex_ and wake the loop through wake_; the loop reports back
 * through counters and changed_. The connection, steps, output and pause belong to the loop's
 * thread and are used without the lock.
 */
#include "ScriptedServer.h"

#include <algorithm>
#include <cerrno>
#include <iterator>

#include "QueryText.h"

namespace quorin::sim {
namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

ScriptedServer::ScriptedServer(std::string bindAddress, bool greeting)
    : listener_(ListenTcp(bindAddress, 0)), greeting_(greeting) {
    port_ = LocalPort(listener_.Get());
    // Started last, once the members Run uses are constructed.
    thread_ = std::thread([this] { Run(); });
}

ScriptedServer::~ScriptedServer() {
    // Set before the wake-up, so that the woken loop sees it; the join then keeps the members
    // alive until Run has returned.
    stop_ = true;
    wake_.Wake();
    thread_.join();
}

void ScriptedServer::Expect(Script answer) {
    {
        std::lock_guard lock(mutex_);
        expected_.push_back(std::move(answer));
    }
    // Cuts the current poll short, so that a line already waiting gets this answer without sitting
    // out the timeout.
    wake_.Wake();
}

// Affects lines read from now on: a line already counted in unanswered_ keeps waiting for Expect,
// since TakeQueuedWork does not look at default_.
void ScriptedServer::SetDefault(Script answer) {
    std::lock_guard lock(mutex_);
    default_ = std::move(answer);
}

void ScriptedServer::Push(std::string bytes) {
    {
        std::lock_guard lock(mutex_);
        pushed_ += bytes;
        // Cleared here and not in the loop, so that a WaitForQuiet right after Push cannot return
        // on the state from before it.
        quiet_ = false;
    }
    wake_.Wake();
}

std::vector<std::string> ScriptedServer::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::string ScriptedServer::RawBytes() const {
    std::lock_guard lock(mutex_);
    return raw_;
}

std::size_t ScriptedServer::PendingExpectations() const {
    std::lock_guard lock(mutex_);
    return expected_.size();
}

std::size_t ScriptedServer::ConnectionsAccepted() const {
    std::lock_guard lock(mutex_);
    return accepted_;
}

bool ScriptedServer::WaitForLines(std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return lines_.size() >= count; });
}

bool ScriptedServer::WaitForBytes(std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return raw_.size() >= count; });
}

bool ScriptedServer::WaitForConnections(std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return accepted_ >= count; });
}

bool ScriptedServer::WaitForDisconnect(std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    // Both counts are 0 before the first client, so equality alone would report a disconnect too
    // early.
    return changed_.wait_for(lock, limit, [&] { return accepted_ > 0 && ended_ == accepted_; });
}

bool ScriptedServer::WaitForDisconnects(std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return ended_ >= count; });
}

bool ScriptedServer::WaitForQuiet(std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return quiet_; });
}

void ScriptedServer::Run() {
    std::vector<pollfd> fds;
    while (!stop_) {
        // Record 0 is the wake pipe, record 1 the connection or, without one, the listener; the
        // rest are the sockets of closing_.
        fds.clear();
        fds.push_back({wake_.ReadFd(), POLLIN, 0});
        if (connection_) {
            short events = POLLIN;
            // Asked for just while bytes wait: an idle socket is usually writable and would make
            // the loop spin.
            if (!output_.Empty()) events |= POLLOUT;
            fds.push_back({connection_.Get(), events, 0});
        } else {
            fds.push_back({listener_.Get(), POLLIN, 0});
        }
        closing_.AppendPollFds(fds);

        int timeout = kMaxPollMillis;
        if (pauseUntil_) {
            // Rounded up, so that 0.4 ms left polls for 1 ms instead of spinning on 0. With 250 ms
            // left the clamp gives 100, and a pause already over gives 0.
            auto left = std::chrono::ceil<std::chrono::milliseconds>(*pauseUntil_ - Clock::now()).count();
            timeout = static_cast<int>(std::clamp<long long>(left, 0, kMaxPollMillis));
        }
        if (Poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) break;
        if (stop_) break;

        // Drained before the shared state is read below: a wake-up that comes later leaves its
        // byte for the next poll, so its work is not missed.
        if (fds[0].revents != 0) wake_.Drain();
        closing_.Service(fds.data() + 2, fds.size() - 2);
        if (!connection_) {
            if (fds[1].revents != 0) AcceptNext();
        } else if (fds[1].revents != 0) {
            ReadFromClient();
        }
        if (!connection_) continue;
        TakeQueuedWork();
        RunSteps();
        if (connection_ && !output_.Flush(connection_.Get())) EndConnection(Ending::kPeerClosed);
        PublishQuiet();
    }
}

void ScriptedServer::PublishQuiet() {
    const bool quiet = connection_ && steps_.empty() && output_.Empty() && !pauseUntil_;
    {
        std::lock_guard lock(mutex_);
        // Work handed over since this turn took it (a push, a line's answer) is still to come.
        if (quiet == quiet_ || (quiet && !pushed_.empty())) return;
        quiet_ = quiet;
    }
    changed_.notify_all();
}

void ScriptedServer::AcceptNext() {
    connection_ = AcceptConnection(listener_.Get());
    if (!connection_) return;
    if (greeting_) output_.Append(kGreeting);
    {
        std::lock_guard lock(mutex_);
        ++accepted_;
    }
    changed_.notify_all();
}

void ScriptedServer::ReadFromClient() {
    std::string bytes;
    ReadResult result = ReadSome(connection_.Get(), bytes);
    if (result == ReadResult::kNothing) return;
    if (result == ReadResult::kClosed) {
        EndConnection(Ending::kPeerClosed);
        return;
    }
    std::vector<std::string> received;
    splitter_.Feed(bytes, received);
    {
        std::lock_guard lock(mutex_);
        raw_ += bytes;
        for (std::string& line : received) {
            lines_.push_back(std::move(line));
            // A line takes a script directly just when no older line waits, or it would get that
            // line's answer. With one script, no default and three lines in one read, the first
            // takes the script and unanswered_ becomes 2.
            if (unanswered_ == 0 && !expected_.empty()) {
                QueueSteps(expected_.front().TakeSteps());
                expected_.pop_front();
            } else if (unanswered_ == 0 && default_) {
                // The default serves later lines too, so its steps are not taken out of it.
                QueueSteps(default_->Steps());
            } else {
                ++unanswered_;
            }
        }
    }
    changed_.notify_all();
}

void ScriptedServer::TakeQueuedWork() {
    std::lock_guard lock(mutex_);
    if (!pushed_.empty()) {
        output_.Append(std::move(pushed_));
        // A moved-from string has an unspecified value, so it is emptied explicitly.
        pushed_.clear();
    }
    while (unanswered_ > 0 && !expected_.empty()) {
        QueueSteps(expected_.front().TakeSteps());
        expected_.pop_front();
        --unanswered_;
    }
}

// The caller holds mutex_, which guards quiet_.
void ScriptedServer::QueueSteps(const std::vector<Script::Step>& steps) {
    if (!steps.empty()) quiet_ = false;
    steps_.insert(steps_.end(), steps.begin(), steps.end());
}

void ScriptedServer::QueueSteps(std::vector<Script::Step>&& steps) {
    if (!steps.empty()) quiet_ = false;
    std::move(steps.begin(), steps.end(), std::back_inserter(steps_));
}

void ScriptedServer::RunSteps() {
    // A pause that has passed ends even when it was the last step (the poll would not wait else).
    if (pauseUntil_ && Clock::now() >= *pauseUntil_) pauseUntil_.reset();
    while (connection_ && !steps_.empty()) {
        if (pauseUntil_) return;
        Script::Step& step = steps_.front();
        if (step.kind == Script::StepKind::kSend) {
            output_.Append(std::move(step.bytes));
            steps_.pop_front();
            continue;
        }
        // Every other step acts once the bytes before it are out.
        if (!output_.Flush(connection_.Get())) {
            EndConnection(Ending::kPeerClosed);
            return;
        }
        // The socket is full: the step stays at the front, and POLLOUT brings the loop back to it.
        if (!output_.Empty()) return;
        // Copied out first, because pop_front destroys the step that the reference names.
        Script::StepKind kind = step.kind;
        auto pause = step.pause;
        steps_.pop_front();
        switch (kind) {
            case Script::StepKind::kPause:
                pauseUntil_ = Clock::now() + pause;
                break;
            case Script::StepKind::kClose:
                EndConnection(Ending::kGraceful);
                break;
            case Script::StepKind::kReset:
                EndConnection(Ending::kReset);
                break;
            case Script::StepKind::kSend:
                break;
        }
    }
}

// Call it without mutex_ held, since it locks it itself. What belongs to this client is dropped,
// including its count of unanswered lines, so that a later Expect is not spent on a line whose
// sender is gone. Scripts still in expected_ stay for the next connection.
void ScriptedServer::EndConnection(Ending how) {
    switch (how) {
        case Ending::kPeerClosed:
            connection_.Reset();
            break;
        case Ending::kGraceful:
            closing_.Add(std::move(connection_));
            break;
        case Ending::kReset:
            CloseWithReset(std::move(connection_));
            break;
    }
    splitter_ = LineSplitter();
    output_.Clear();
    steps_.clear();
    pauseUntil_.reset();
    {
        std::lock_guard lock(mutex_);
        unanswered_ = 0;
        ++ended_;
    }
    changed_.notify_all();
}

}  // namespace quorin::sim
