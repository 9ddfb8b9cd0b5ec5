#include "batch/PictureErrors.h"

#include "util/Errors.h"

namespace orlenta {

namespace {

// JpegWriteError always carries its fixed text; the named copy keeps the
// class (callers still catch it as JpegWriteError) and shows the name.
class NamedJpegWriteError : public JpegWriteError {
public:
    explicit NamedJpegWriteError(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

}  // namespace

void RethrowNamed(const Error& cause, const std::string& name) {
    const std::string message = name + ": " + cause.what();
    if (auto* io = dynamic_cast<const InOutError*>(&cause)) throw InOutError(message, io->Code());
    if (dynamic_cast<const JpegWriteError*>(&cause)) throw NamedJpegWriteError(message);
    if (dynamic_cast<const MemoryError*>(&cause)) throw MemoryError(message);
    if (dynamic_cast<const PictureTooLargeError*>(&cause)) throw PictureTooLargeError(message);
    if (dynamic_cast<const RangeError*>(&cause)) throw RangeError(message);
    if (dynamic_cast<const FloatError*>(&cause)) throw FloatError(message);
    if (dynamic_cast<const AssertionError*>(&cause)) throw AssertionError(message);
    throw Error(message);
}

}  // namespace orlenta
