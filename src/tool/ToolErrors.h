#pragma once

#include <stdexcept>

#include "../query/protocol/Errors.h"

namespace tandrel {

// A settings or list file could not be read.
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

// The command line asks for something the tool does not offer.
class TUsageError : public quorin::TQuorinError {
public:
    using TQuorinError::TQuorinError;
    const char* ClassName() const noexcept override { return "TUsageError"; }
};

}  // namespace tandrel
