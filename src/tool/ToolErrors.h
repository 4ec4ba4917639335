#pragma once

#include <stdexcept>

#include "../query/protocol/Errors.h"

namespace tandrel {

// The list file could not be opened.
class TFileOpenError : public quorin::TQuorinError {
public:
    using TQuorinError::TQuorinError;
    const char* ClassName() const noexcept override { return "TFileOpenError"; }
};

// The console input is not a whole number in range.
class TInvalidInputError : public quorin::TQuorinError {
public:
    using TQuorinError::TQuorinError;
    const char* ClassName() const noexcept override { return "TInvalidInputError"; }
};

// A setting holds a value the tool cannot use.
class TSettingsError : public quorin::TQuorinError {
public:
    using TQuorinError::TQuorinError;
    const char* ClassName() const noexcept override { return "TSettingsError"; }
};

}  // namespace tandrel
