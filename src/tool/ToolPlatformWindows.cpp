// The tool's platform layer on Windows: Unicode by the system, as a Windows console tool does.
#include <windows.h>
// needs windows.h before it
#include <shellapi.h>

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
    const int length = static_cast<int>(text.size());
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
    const int length = static_cast<int>(bytes.size());
    const int size = MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, nullptr, 0);
    std::wstring text(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, text.data(), size);
    return Narrow(text);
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
