// A stage's error leaves Start with the picture's name in front of its
// message and with its class (and code) unchanged.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>

#include "batch/PictureErrors.h"
#include "util/Errors.h"

namespace orlenta {
namespace {

struct ErrorCase {
    const char* label;
    std::function<void()> raise;
    std::function<bool(const Error&)> sameClass;
    std::string cause;
};

template <class E>
bool Is(const Error& e) {
    return dynamic_cast<const E*>(&e) != nullptr;
}

TEST(PictStErrorsTest, RethrowNamedKeepsTheClassAndPutsTheNameFirst) {
    const std::vector<ErrorCase> cases = {
        {"Error", [] { throw Error("it broke"); }, [](const Error& e) { return std::string(e.Kind()) == "Error"; },
         "it broke"},
        {"RangeError", [] { throw RangeError("too small"); }, Is<RangeError>, "too small"},
        {"FloatError", [] { throw FloatError("0 / 0"); }, Is<FloatError>, "0 / 0"},
        {"AssertionError", [] { throw AssertionError("odd"); }, Is<AssertionError>, "odd"},
        {"PictureTooLargeError", [] { throw PictureTooLargeError("huge"); }, Is<PictureTooLargeError>, "huge"},
        {"JpegWriteError", [] { throw JpegWriteError(); }, Is<JpegWriteError>, "Error writing JPEG to file"},
        {"InOutError", [] { throw InOutError("disk full", ENOSPC); }, Is<InOutError>, "disk full"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.label);
        try {
            try {
                c.raise();
            } catch (const Error& cause) {
                RethrowNamed(cause, "Фото 1.jpg");
            }
            ADD_FAILURE() << "nothing thrown";
        } catch (const Error& named) {
            EXPECT_EQ(std::string(named.what()), "Фото 1.jpg: " + c.cause);
            EXPECT_TRUE(c.sameClass(named)) << named.Kind();
            if (auto* io = dynamic_cast<const InOutError*>(&named)) {
                EXPECT_EQ(io->Code(), ENOSPC);
            }
        }
    }
}

}  // namespace
}  // namespace orlenta
