// Escaping and unescaping of values: any bytes in.
//  - UnescapeValue matches the reference unescaping, and never grows the text;
//  - EscapeValue leaves no blank, bar, slash or escaped control byte unescaped, and every backslash
//    it writes starts a known escape; AppendEscaped appends the same bytes;
//  - UnescapeValue(EscapeValue(x)) == x.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "query/protocol/Escaping.h"
#include "query/protocol/Numbers.h"
#include "query/protocol/Utf8.h"

namespace {

bool IsEscapeLetter(char c) { return std::string_view("\\/spabfnrtv").find(c) != std::string_view::npos; }

bool MustBeEscaped(char c) { return std::string_view("\\/ |\a\b\f\n\r\t\v").find(c) != std::string_view::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzzref::AsText(data, size);

    const std::string unescaped = quorin::UnescapeValue(input);
    FUZZ_REQUIRE(unescaped == fuzzref::Unescape(input));
    FUZZ_REQUIRE(unescaped.size() <= input.size());

    const std::string escaped = quorin::EscapeValue(input);
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] == '\\') {
            FUZZ_REQUIRE(i + 1 < escaped.size() && IsEscapeLetter(escaped[i + 1]));
            ++i;
        } else {
            FUZZ_REQUIRE(!MustBeEscaped(escaped[i]));
        }
    }
    FUZZ_REQUIRE(quorin::UnescapeValue(escaped) == input);

    std::string appended = "key=";
    quorin::AppendEscaped(appended, input);
    FUZZ_REQUIRE(appended == "key=" + escaped);
    return 0;
}
