// The tool's platform layer on Windows: Unicode and files by the system, as a Windows console
// tool does.
#include <windows.h>
// needs windows.h before it
#include <shellapi.h>

#include <cerrno>

#include "../query/transport/Platform.h"
#include "NicknameList.h"
#include "ToolPlatform.h"

namespace tandrel {

using quorin::platform::Narrow;
using quorin::platform::Widen;

// Two names match when CompareStringEx, with the user's locale and linguistic case folding, calls
// them equal; their sort keys under the same flags are equal exactly then, and serve as the key
// of the list's hash set (comparing each client with each listed name would cost a call per pair).
std::string FoldCase(std::string_view utf8) {
    const std::wstring text = Widen(utf8);
    if (text.empty()) return {};
    constexpr DWORD Flags = LCMAP_SORTKEY | NORM_IGNORECASE | NORM_LINGUISTIC_CASING;
    const int length = CheckedLength<int>(text.size());
    const int size =
        LCMapStringEx(LOCALE_NAME_USER_DEFAULT, Flags, text.c_str(), length, nullptr, 0, nullptr, nullptr, 0);
    if (size <= 0) return std::string(utf8);
    std::string key(static_cast<std::size_t>(size), '\0');
    LCMapStringEx(LOCALE_NAME_USER_DEFAULT, Flags, text.c_str(), length, reinterpret_cast<wchar_t*>(key.data()), size,
                  nullptr, nullptr, 0);
    return key;
}

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    std::wstring text;
    text.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]), second = static_cast<unsigned char>(bytes[i + 1]);
        text += static_cast<wchar_t>(bigEndian ? (first << 8 | second) : (second << 8 | first));
    }
    return Narrow(text);
}

std::string SystemEncodingToUtf8(std::string_view bytes) {
    if (bytes.empty()) return {};
    const int length = CheckedLength<int>(bytes.size());
    const int size = MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, nullptr, 0);
    std::wstring text(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, text.data(), size);
    return Narrow(text);
}

namespace {

class TOpenFile {
public:
    explicit TOpenFile(HANDLE handle) : handle_(handle) {}
    ~TOpenFile() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    TOpenFile(const TOpenFile&) = delete;
    TOpenFile& operator=(const TOpenFile&) = delete;
    HANDLE Handle() const { return handle_; }

private:
    HANDLE handle_;
};

TFileRead Failed(int error) {
    TFileRead result;
    result.outcome = TFileRead::TOutcome::kFailed;
    result.error = error;
    return result;
}

TFileRead Outcome(TFileRead::TOutcome outcome) {
    TFileRead result;
    result.outcome = outcome;
    return result;
}

}  // namespace

TFileRead ReadRegularFile(const std::string& path, std::size_t limit) {
    const std::wstring name = Widen(path);
    // A directory cannot be opened as a file (access denied): the reason given is that it is one.
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return Outcome(TFileRead::TOutcome::kDirectory);
    const TOpenFile file(CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.Handle() == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return Outcome(TFileRead::TOutcome::kMissing);
        return Failed(error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ? EACCES : EIO);
    }
    // A console (CON), a printer port or a pipe is no file on a disk.
    if (GetFileType(file.Handle()) != FILE_TYPE_DISK) return Outcome(TFileRead::TOutcome::kNotRegular);
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.Handle(), &size)) return Failed(EIO);
    if (size.QuadPart < 0 || static_cast<unsigned long long>(size.QuadPart) > limit)
        return Outcome(TFileRead::TOutcome::kTooLarge);

    TFileRead result;
    result.bytes.resize(static_cast<std::size_t>(size.QuadPart) + 1);
    std::size_t done = 0;
    for (;;) {
        if (done == result.bytes.size()) {
            if (done > limit) return Outcome(TFileRead::TOutcome::kTooLarge);
            result.bytes.resize(limit + 1);  // it grew since its size was asked
        }
        const DWORD want = CheckedLength<DWORD>(result.bytes.size() - done);
        DWORD got = 0;
        if (!ReadFile(file.Handle(), result.bytes.data() + done, want, &got, nullptr)) return Failed(EIO);
        if (got == 0) break;
        done += got;
    }
    result.bytes.resize(done);
    result.outcome = TFileRead::TOutcome::kRead;
    return result;
}

std::vector<std::string> CommandLineArguments(int, char**) {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> result;
    for (int i = 1; arguments && i < count; ++i) result.push_back(Narrow(arguments[i]));
    if (arguments) LocalFree(arguments);
    return result;
}

void UseUtf8Console() {
    SetConsoleOutputCP(CP_UTF8);
    SetConsoleCP(CP_UTF8);
}

}  // namespace tandrel
