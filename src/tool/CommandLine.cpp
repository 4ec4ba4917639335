/*
 * Walks the argument list once and fills a TCommandLine. TArguments is the cursor: Next() splits
 * off one argument, and the option's branch then either asks for its value, which may consume the
 * following argument, or insists that there is none. The SetOnce overloads store the outcome and
 * refuse repeats. Any problem leaves as TUsageError, so a caller never sees a half-filled result.
 */
#include "CommandLine.h"

#include <string_view>

#include "ChannelPrompt.h"
#include "ToolErrors.h"

namespace tandrel {
namespace {

// Keeps a reference to the vector, not a copy, so the vector must outlive this object.
class TArguments {
public:
    explicit TArguments(const std::vector<std::string>& arguments) : arguments_(arguments) {}

    // Loads the next argument and replaces the name and value of the previous one; the other
    // accessors describe the argument loaded last.
    bool Next() {
        if (next_ == arguments_.size()) return false;
        const std::string& argument = arguments_[next_++];
        whole_ = argument;
        // Only the first "=" splits, so "--list=a=b" has the name "--list" and the value "a=b".
        const auto eq = argument.find('=');
        name_ = argument.substr(0, eq);
        value_.reset();
        if (eq != std::string::npos) value_ = argument.substr(eq + 1);
        return true;
    }

    const std::string& Name() const { return name_; }
    const std::string& Whole() const { return whole_; }

    // Prefers the text after "="; without it, the following argument is consumed so that Next()
    // won't see it as an option. Only a leading "--" stops that, which lets "--channel -5" pass -5
    // on.
    std::string Value(std::string_view what) {
        if (!value_) {
            if (next_ == arguments_.size() || arguments_[next_].starts_with("--"))
                throw TUsageError(name_ + " needs " + std::string(what));
            value_ = arguments_[next_++];
        }
        if (value_->empty()) throw TUsageError(name_ + " needs " + std::string(what) + ", not an empty text");
        return *value_;
    }

    void NoValue() const {
        if (value_) throw TUsageError(name_ + " takes no value");
    }

private:
    const std::vector<std::string>& arguments_;
    std::size_t next_ = 0;
    std::string whole_;
    std::string name_;
    std::optional<std::string> value_;
};

template <typename T>
void SetOnce(std::optional<T>& field, T value, const std::string& name) {
    if (field) throw TUsageError(name + " is given more than once");
    field = std::move(value);
}

void SetOnce(bool& flag, const TArguments& arguments) {
    // Comes before the repeat check, and even "--help=" fails it, since an empty value still
    // counts as given.
    arguments.NoValue();
    if (flag) throw TUsageError(arguments.Name() + " is given more than once");
    flag = true;
}

}  // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    TCommandLine result;
    TArguments next(arguments);
    while (next.Next()) {
        // A reference into the cursor: it is valid for this round, and the next call to Next()
        // changes its text.
        const std::string& name = next.Name();
        if (name == "--config") {
            SetOnce(result.settingsFile, next.Value("a file name"), name);
        } else if (name == "--list") {
            SetOnce(result.listFile, next.Value("a file name"), name);
        } else if (name == "--channel") {
            const std::string text = next.Value("a channel id");
            const std::optional<std::int32_t> id = ParseChannelId(text);
            if (!id) throw TUsageError("--channel needs a whole number, not \"" + text + "\"");
            SetOnce(result.channelId, *id, name);
        } else if (name == "--dry-run") {
            SetOnce(result.dryRun, next);
        } else if (name == "--verbose") {
            SetOnce(result.verbose, next);
        } else if (name == "--help") {
            SetOnce(result.help, next);
        } else if (name == "--version") {
            SetOnce(result.version, next);
        } else if (name.starts_with("-")) {
            // Parsing goes on after --help or --version, so a bad argument behind them still
            // raises an error.
            throw TUsageError("unknown option " + name);
        } else {
            throw TUsageError("unexpected argument \"" + next.Whole() + "\"");
        }
    }
    return result;
}

std::string UsageText() {
    return "Usage: tandrel [OPTION]...\n"
           "Moves the online users whose nicknames are listed into one channel.\n"
           "Without options it asks for the channel id and reads tandrel.ini and Tandrel.txt\n"
           "beside the program.\n"
           "\n"
           "  --config FILE   the settings file instead of tandrel.ini beside the program\n"
           "  --list FILE     the nickname list instead of Tandrel.txt beside the program\n"
           "  --channel ID    the target channel; no prompt, standard input is not read\n"
           "  --dry-run       do everything but the move and name who would move\n"
           "  --verbose       after the move, name who moved and count the listed names\n"
           "  --help          show this help and exit\n"
           "  --version       show the version and exit\n"
           "\n"
           "Exit status: 0 done (also when nobody needed to move), 1 an error, 2 a usage error.\n";
}

}  // namespace tandrel
