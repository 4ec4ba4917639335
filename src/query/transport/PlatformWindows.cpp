// The platform layer for Windows; Platform.cpp is the POSIX one.
#include <windows.h>
// needs windows.h before it
#include <sddl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../protocol/Errors.h"
#include "../protocol/Messages.h"
#include "Platform.h"

namespace quorin::platform {

// Converts in two calls: the first only measures, the second fills a string of exactly that size.
// The length is passed explicitly because a view need not end in a null character, so no
// terminator is counted either. Empty input returns early since the Windows call rejects a length
// of 0.
std::wstring Widen(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
    return wide;
}

// Measures and then fills, like Widen; the sizes differ between the encodings, as "ü" is one
// UTF-16 unit but two UTF-8 bytes. The last two arguments must be null for CP_UTF8, or the call
// fails.
std::string Narrow(std::wstring_view utf16) {
    if (utf16.empty()) return {};
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), utf8.data(), size, nullptr, nullptr);
    return utf8;
}

std::string ErrorText(unsigned long code) {
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address in `text`, hence
    // the cast of a pointer to a pointer and the LocalFree below. IGNORE_INSERTS leaves
    // placeholders such as %1 alone, as no arguments are supplied for them.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
        MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = length > 0 ? std::wstring(text, length) : std::wstring();
    if (text) LocalFree(text);
    // System texts end in a full stop and a line break; cutting them lets the code follow on the
    // same line, so "Access is denied." with code 5 becomes "Access is denied (5)".
    while (!message.empty() &&
           (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ' || message.back() == L'.'))
        message.pop_back();
    const std::string number = "(" + std::to_string(code) + ")";
    return message.empty() ? "Windows error " + number : Narrow(message) + " " + number;
}

std::string ExecutableDirectory() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return ".\\";
        // A cut name reports the full buffer size as its length, so only a smaller result is
        // complete. The buffer grows from 260 to 520, 1040 and so on until the name fits.
        if (length < buffer.size()) {
            std::wstring path(buffer.data(), length);
            const std::size_t slash = path.find_last_of(L"\\/");
            return slash == std::wstring::npos ? ".\\" : Narrow(path.substr(0, slash + 1));
        }
        buffer.resize(buffer.size() * 2);  // the name was cut short
    }
}

namespace {

// The user this process runs as, as an SID string ("S-1-5-21-..."); empty when it cannot be read.
std::wstring UserSid() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
    DWORD size = 0;
    // This call is expected to fail; it only reports the size needed, which varies with the length
    // of the SID.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> user(size);
    wchar_t* text = nullptr;
    std::wstring sid;
    // The SID pointer inside TOKEN_USER points into `user`, so that buffer must stay alive until
    // the conversion to text is done.
    if (size > 0 && GetTokenInformation(token, TokenUser, user.data(), size, &size) &&
        ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, &text)) {
        sid = text;
        LocalFree(text);
    }
    CloseHandle(token);
    return sid;
}

}  // namespace

TFileHandle CreatePrivateFile(const std::string& path) {
    // Full access for this user alone, nothing inherited; shared with nobody while open, so a
    // second writer fails (before anything is emptied) as with the lock on POSIX systems.
    const std::wstring sid = UserSid();
    if (sid.empty()) throw TFileError(messages::Fill(messages::FileNotCreated, {path, ErrorText(GetLastError())}));
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW((L"D:P(A;;FA;;;" + sid + L")").c_str(), SDDL_REVISION_1,
                                                              &descriptor, nullptr))
        throw TFileError(messages::Fill(messages::FileNotCreated, {path, ErrorText(GetLastError())}));
    SECURITY_ATTRIBUTES attributes{sizeof(attributes), descriptor, FALSE};
    const HANDLE file =
        CreateFileW(Widen(path).c_str(), GENERIC_WRITE, 0, &attributes, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Read before LocalFree, which may replace the thread's last error.
    const DWORD error = GetLastError();
    LocalFree(descriptor);
    if (file == INVALID_HANDLE_VALUE)
        throw TFileError(messages::Fill(messages::FileNotCreated, {path, ErrorText(error)}));
    return file;
}

void WriteAll(TFileHandle file, const char* data, std::size_t size) {
    while (size > 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, data, chunk, &written, nullptr))
            throw TFileError(messages::Fill(messages::LogNotWritten, {ErrorText(GetLastError())}));
        data += written;
        size -= written;
    }
}

void CloseFile(TFileHandle file) {
    // Both values are checked because Windows calls differ in how they report a missing handle:
    // CreateFileW returns INVALID_HANDLE_VALUE, others return null.
    if (file && file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

}  // namespace quorin::platform
