/*
 * Checks how the tool reads its input from outside: the settings file, the findings about its
 * contents, the size and kind limits shared with the nickname list, and the channel number typed
 * at the prompt. Most tests write real files through TempFile, load them with TIniSection::Load
 * and compare values or whole error messages. CheckSettings works on a section that is already
 * loaded, and the prompt reads from a string stream, so neither needs a running program.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "tool/ChannelPrompt.h"
#include "tool/NicknameList.h"
#include "tool/Settings.h"
#include "tool/SettingsCheck.h"
#include "tool/ToolErrors.h"

namespace tandrel {
namespace {

// Section and key names match without regard to case, blanks around a key and its value are
// dropped, and so are the quotes around a value. The Host under [Other] must not leak into the
// section asked for.
TEST(Settings, ReadsTheSectionWithDefaults) {
    const auto path = std::filesystem::temp_directory_path() / "tandrel-settings-test.ini";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before Load opens it.
    std::ofstream(path) << "; comment\n[Other]\nHost=wrong\n[settings]\n Host = 127.0.0.2 \nPORT=10012\n"
                           "Server=abc\nNickname=\"Gather Bot\"\nPass=\n";
    const TIniSection settings = TIniSection::Load(path.string(), "Settings");
    EXPECT_EQ(settings.ReadString("Host", "localhost"), "127.0.0.2");
    EXPECT_EQ(settings.ReadInteger("Port", 10011), 10012);
    EXPECT_EQ(settings.ReadInteger("Server", 1), 1);  // not a whole number: missing
    EXPECT_EQ(settings.ReadString("Nickname", ""), "Gather Bot");
    // A key with nothing after "=" is present and gives the empty text; the default is for an
    // absent key, as with User below.
    EXPECT_EQ(settings.ReadString("Pass", "x"), "");
    EXPECT_EQ(settings.ReadString("User", "serveradmin"), "serveradmin");
    std::filesystem::remove(path);

    // Without a further argument to Load, a file that does not exist is no error and each read
    // gives its default.
    const TIniSection missing = TIniSection::Load("/nonexistent/tandrel.ini", "Settings");
    EXPECT_EQ(missing.ReadInteger("Port", 10011), 10011);
}

// Encodes the text with a byte-order mark in front. For example Σ, U+03A3, becomes A3 03 in little
// endian and 03 A3 in big endian.
std::string Utf16(const std::u16string& text, bool littleEndian) {
    std::string bytes = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
    for (const char16_t c : text) {
        const char low = static_cast<char>(c & 0xFF), high = static_cast<char>(c >> 8);
        // Appending single characters keeps the zero bytes that ASCII letters have in UTF-16;
        // appending a C string would stop at them.
        bytes += littleEndian ? low : high;
        bytes += littleEndian ? high : low;
    }
    return bytes;
}

// A file of its own per test and process, removed at the end.
class TempFile {
public:
    // Only forms the name and creates nothing, so a test that needs a missing file can use Path()
    // without calling Write. The process id keeps test processes running at the same time apart.
    explicit TempFile(const std::string& name)
        : path_(std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "-" + name)) {}
    ~TempFile() {
        std::error_code ignored;
        // Removes a file or a directory and accepts that there is none. The overload with an error
        // code is used because an exception leaving a destructor would terminate the program.
        std::filesystem::remove_all(path_, ignored);
    }
    // Readable by its owner only, as a settings file with a password should be.
    std::string Write(const std::string& bytes) const {
        // Each call replaces the earlier contents, so one TempFile can serve a whole loop. Binary
        // mode keeps CR LF and the exact byte count, on which the encoding and limit tests depend.
        std::ofstream(path_, std::ios::binary) << bytes;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        return path_.string();
    }
    std::string Path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

// Windows editors save with a byte-order mark; without reading it the "[Settings]" header is lost
// and every value falls back to its default.
TEST(Settings, ReadsTheFileInTheEncodingOfItsByteOrderMark) {
    const std::u16string text = u"[Settings]\r\nHost=127.0.0.2\r\nNickname=Σοφία Bot\r\n";
    const std::string utf8 = "[Settings]\r\nHost=127.0.0.2\r\nNickname=Σοφία Bot\r\n";
    const TempFile file("tandrel-settings-encoding.ini");
    // The first variant has no mark and is read as UTF-8; the other three differ from it in their
    // bytes but must give the same values.
    for (const std::string& bytes : {utf8, "\xEF\xBB\xBF" + utf8, Utf16(text, true), Utf16(text, false)}) {
        SCOPED_TRACE(testing::PrintToString(bytes.substr(0, 4)));
        const TIniSection settings = TIniSection::Load(file.Write(bytes), "Settings");
        EXPECT_TRUE(settings.SectionFound());
        EXPECT_EQ(settings.ReadString("Host", "localhost"), "127.0.0.2");
        EXPECT_EQ(settings.ReadString("Nickname", ""), "Σοφία Bot");
    }
}

// The same absent path is loaded twice: by default it counts as an empty section with FileFound()
// false, and with kError it raises an error that names the path.
TEST(Settings, AMissingFileGivesTheDefaultsUnlessItWasNamed) {
    const TempFile missing("tandrel-settings-missing.ini");
    const TIniSection defaults = TIniSection::Load(missing.Path(), "Settings");
    EXPECT_FALSE(defaults.FileFound());
    EXPECT_EQ(defaults.ReadInteger("Port", 10011), 10011);
    try {
        TIniSection::Load(missing.Path(), "Settings", TIniSection::TMissingFile::kError);
        ADD_FAILURE() << "a named file that is missing was taken as empty";
    } catch (const TFileOpenError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + missing.Path() + "\". No such file or directory");
    }

    // There, but not readable as a file: never silently empty.
    const TempFile directory("tandrel-settings-directory.ini");
    // The TempFile removes this directory at the end just as it would a file.
    std::filesystem::create_directory(directory.Path());
    try {
        TIniSection::Load(directory.Path(), "Settings");
        ADD_FAILURE() << "a directory was taken as an empty file";
    } catch (const TFileOpenError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + directory.Path() + "\". Is a directory");
    }
}

// Both files are read whole only when they are regular files within their limits; anything else
// is refused unread with the file named. Through the real file system of each platform.
TEST(Settings, ReadsOnlyRegularFilesWithinTheirLimits) {
    const TempFile file("tandrel-file-limits.txt");
    // Turns the outcome of a load into text: the error message, or "(read)" when the file was
    // accepted, so an unexpected success shows up as a plain mismatch.
    const auto refusal = [&](const std::function<void()>& load) {
        try {
            load();
        } catch (const TFileOpenError& e) {
            return std::string(e.what());
        }
        return std::string("(read)");
    };
    // These return a function that has not run yet; the load happens inside the try block of
    // refusal. The path is copied into it, so it does not depend on the argument's lifetime.
    const auto loadSettings = [](const std::string& path) { return [path] { TIniSection::Load(path, "Settings"); }; };
    const auto loadList = [](const std::string& path) { return [path] { TNicknameList::LoadFromFile(path); }; };
    const std::string tooLarge = "Cannot open file \"" + file.Path() + "\". File too large (more than ";

    const std::string settings = "[Settings]\nNickname=Bot\n";
    // The settings take 24 bytes, so limit - 24 semicolons fill the file to exactly its limit. The
    // padding is a comment line and leaves the values alone. One semicolon more must be refused.
    file.Write(settings + std::string(kSettingsFileLimit - settings.size(), ';'));
    EXPECT_EQ(TIniSection::Load(file.Path(), "Settings").ReadString("Nickname", ""), "Bot");
    file.Write(settings + std::string(kSettingsFileLimit + 1 - settings.size(), ';'));
    EXPECT_EQ(refusal(loadSettings(file.Path())), tooLarge + "64 KiB)");

    // "Tom" and its line break are the 4 bytes subtracted here; the rest is a single long line of
    // x. Finding "TOM" shows that a list of exactly the limit was read.
    file.Write("Tom\n" + std::string(kListFileLimit - 4, 'x'));
    EXPECT_TRUE(TNicknameList::LoadFromFile(file.Path()).Contains("TOM"));
    file.Write("Tom\n" + std::string(kListFileLimit + 1 - 4, 'x'));
    EXPECT_EQ(refusal(loadList(file.Path())), tooLarge + "4 MiB)");

#ifdef _WIN32
    const std::string device = "NUL";
#else
    const std::string device = "/dev/null";
#endif
    // The null device can be opened and reads as empty, so without a check of the file's kind it
    // would pass for an empty file.
    const std::string notRegular = "Cannot open file \"" + device + "\". Not a regular file";
    EXPECT_EQ(refusal(loadSettings(device)), notRegular);
    EXPECT_EQ(refusal(loadList(device)), notRegular);
}

// Findings name the key and leave out its value, since a misspelt password key would otherwise
// show the password: "Pasword=hunter2" yields the key alone.
TEST(SettingsCheck, NamesWhatWouldBeIgnoredButNoValue) {
    struct Case {
        std::string text;
        std::vector<std::string> findings;  // after "f.ini"
    };
    // A section that is opened twice counts as one, so port=3 repeats Port=1 and is reported as
    // the later line spells it, while the Port under [Other] is not counted. An empty Server is
    // reported like a malformed number. Keys before any header belong to no section.
    const Case cases[] = {
        {"[Settings]\nHost=a\nPort=1\nUser=u\nPass=p\nServer=2\nNickname=n\nProtocol=ssh\nHostKey=k\nKnownHosts=f\n",
         {}},
        {"[settings]\nhost=a\nPORT=10011\n", {}},
        {"", {" has no [Settings] section; every setting takes its default"}},
        {"Host=a\n[Setting]\nPort=1\n", {" has no [Settings] section; every setting takes its default"}},
        {"[Settings]\nPasword=hunter2\nHots=h\n",
         {": unknown key \"Pasword\" in [Settings] is ignored", ": unknown key \"Hots\" in [Settings] is ignored"}},
        {"[Settings]\nPort=1\n[Other]\nPort=2\n[Settings]\nport=3\n",
         {": \"port\" is given more than once; the first one counts"}},
        {"[Settings]\nPort=10011x\nServer=\n",
         {": Port is not a whole number; its default applies", ": Server is not a whole number; its default applies"}},
    };
    const TempFile file("tandrel-settings-check.ini");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string path = file.Write(c.text);
        std::vector<std::string> expected;
        // The cases hold just the part after the file name, because the path contains the process
        // id and is known only at run time.
        for (const std::string& finding : c.findings) expected.push_back(path + finding);
        EXPECT_EQ(CheckSettings(TIniSection::Load(path, "Settings"), path), expected);
    }
    // No file at all is the specified default, not a finding.
    const TempFile missing("tandrel-settings-check-missing.ini");
    // This differs from the empty file in the table above, which exists and therefore is reported
    // as having no section.
    EXPECT_TRUE(CheckSettings(TIniSection::Load(missing.Path(), "Settings"), missing.Path()).empty());
}

// Blank lines before the number are skipped, and input that ends without one gives 0 instead of an
// error.
TEST(ChannelPrompt, ReadsOneWholeNumberAndDiscardsTheRestOfItsLine) {
    struct Case {
        std::string input;
        std::int32_t expected;
    };
    for (const Case& c : std::vector<Case>{
             {"12\n", 12}, {"  \n\n 12 rest of line\n", 12}, {"-1\n", -1}, {"", 0}, {" \n ", 0}, {"7", 7}}) {
        std::istringstream in(c.input);
        EXPECT_EQ(ReadChannelId(in), c.expected) << c.input;
    }
    // The first call must consume " x" and the line break; otherwise the second would meet "x" and
    // fail instead of reading 9.
    std::istringstream twoLines("5 x\n9\n");
    EXPECT_EQ(ReadChannelId(twoLines), 5);
    EXPECT_EQ(ReadChannelId(twoLines), 9);
    // A blank or the end of the line has to follow the number, so "12abc" and "1.5" are refused
    // although they begin with digits. 2147483648 is one more than a 32-bit signed integer can
    // hold.
    for (const char* bad : {"abc\n", "12abc\n", "2147483648\n", "1.5\n"}) {
        std::istringstream in(bad);
        EXPECT_THROW(ReadChannelId(in), TInvalidInputError) << bad;
    }
}

}  // namespace
}  // namespace tandrel
