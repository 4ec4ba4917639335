// Masking secrets for the traffic log: the input is any text a client sends or receives, several
// lines at once. Whatever the bytes, the masked text
//  - is what the reference masking (fuzzref::MaskSecrets: a line at a time, a word at a time)
//    makes of it;
//  - keeps every separator (blank, bar, CR, LF) in place, and no secret pair keeps its value;
//  - masks to itself.
#include <cstddef>
#include <cstdint>

#include "FuzzCheck.h"
#include "query/protocol/SecretMasking.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzref::CheckMasking(fuzzref::AsText(data, size), quorin::MaskSecrets);
    return 0;
}
