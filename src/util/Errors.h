#pragma once
// The program's error classes. Every failure that the user may see carries a
// message in plain words; the class tells the kind of failure.
#include <stdexcept>
#include <string>

namespace orlenta {

// General error (the default class for "something went wrong").
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    virtual const char* Kind() const noexcept { return "Error"; }
};

// An index or a size out of its range (a negative array length, a scan line
// that does not exist, a size that does not fit 32 bits).
class RangeError : public Error {
public:
    using Error::Error;
    const char* Kind() const noexcept override { return "Range error"; }
};

// A floating-point operation that has no result (0/0, x/0).
class FloatError : public Error {
public:
    using Error::Error;
    const char* Kind() const noexcept override { return "Floating-point error"; }
};

// A file could not be opened, created, written or closed. Code is the
// system's errno (0 when unknown).
class InOutError : public Error {
public:
    InOutError(const std::string& message, int code) : Error(message), code_(code) {}
    int Code() const noexcept { return code_; }
    const char* Kind() const noexcept override { return "Input/output error"; }

private:
    int code_;
};

// A picture was analysed, but its rows could not be added to the training
// table: the picture is good and shown; only the table missed its rows.
class TableWriteError : public InOutError {
public:
    using InOutError::InOutError;
    const char* Kind() const noexcept override { return "Training table error"; }
};

// An internal consistency check failed.
class AssertionError : public Error {
public:
    using Error::Error;
    const char* Kind() const noexcept override { return "Assertion failed"; }
};

// Writing a JPEG file failed: "Error writing JPEG to file", and with a file
// name "Error writing JPEG to file \"<name>\": <why>" (the system's reason
// where the system refused), so that a full disk says which file and why.
class JpegWriteError : public Error {
public:
    JpegWriteError() : Error("Error writing JPEG to file") {}
    JpegWriteError(const std::string& fileName, const std::string& why)
        : Error("Error writing JPEG to file \"" + fileName + "\": " + why) {}
    const char* Kind() const noexcept override { return "JPEG write error"; }
};

// There was not enough memory for the picture: an allocation failed during
// its loading or analysis. The message says so in plain words; the kind is
// the general one, the caption the window has always given these failures.
// Callers that must tell a lack of memory from the picture's own faults
// (the scoring tool tries such a picture again, alone) go by the class,
// never by the words, which a file name may contain too.
class MemoryError : public Error {
public:
    using Error::Error;
};

// A picture whose size is beyond what the program will allocate for.
class PictureTooLargeError : public Error {
public:
    using Error::Error;
    const char* Kind() const noexcept override { return "Picture too large"; }
};

}  // namespace orlenta
