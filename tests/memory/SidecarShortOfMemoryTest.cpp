// Sidecars read and written short of memory at every large allocation in
// turn (once, and from then on as under a process limit): each call gives a
// result, whatever the XMP library throws (its toolkit's own error type is
// no std::exception); a lack of memory is said as such, never as a sidecar
// that is not XMP; a sidecar is either left byte for byte as it was or
// holds the whole change, and no temporary file stays behind. The library's
// own start is tried short of memory too, each time in a fresh process, and
// the call after a failed start works.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>

#include "FailingAllocation.h"
#include "Patience.h"
#include "common/SidecarFixtures.h"
#include "common/TestFiles.h"
#include "sidecar/Sidecar.h"

namespace orlenta::sidecar {
namespace {

using test::ArmAllocationFailure;
using test::DisarmAllocationFailure;
using test::RunWithinPatience;
using test::TempFolder;

// Far beyond the toolkit's small blocks: its reading and writing buffers
// and the packet's text are large allocations too.
std::string LargeSidecar() {
    std::string text = test::kDarktableSidecar;
    const std::string note = "   darktable:history_basic_hash=";
    const size_t at = text.find(note);
    std::string padding = "   darktable:note=\"";
    padding.append(20000, 'n');
    padding += "\"\n";
    return text.insert(at, padding);
}

struct Call {
    const char* label;
    bool sidecarBefore;        // the darktable sidecar is there before the call
    const char* ratingAfter;   // xmp:Rating in the sidecar after a call that worked
    std::function<Outcome(const std::string& picture)> run;
};

std::vector<Call> Calls() {
    return {
        {"reading the rating", true, "1",
         [](const std::string& picture) {
             const RatingRead read = ReadRating(picture);
             if (read.Ok() && read.rating.value != 1) return Outcome{Problem::Unparsable, -1, read.sidecar};
             return static_cast<const Outcome&>(read);
         }},
        {"writing a rating", true, "4", [](const std::string& picture) { return WriteRating(picture, 4); }},
        {"writing results that reject", true, "1",
         [](const std::string& picture) {
             return static_cast<Outcome>(WriteResults(picture, Results{12.5, "purple"}, 20.0));
         }},
        {"writing results into a new sidecar", false, "-1",
         [](const std::string& picture) {
             return static_cast<Outcome>(WriteResults(picture, Results{12.5, "purple"}, 20.0));
         }},
    };
}

class SidecarShortOfMemoryTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { folder.Write("IMG_0412.JPG", "not read"); }

    std::string Picture() const { return folder.File("IMG_0412.JPG"); }
    std::string Sidecar() const { return folder.File("IMG_0412.JPG.xmp"); }

    void Prepare(const Call& call) {
        QFile::remove(QString::fromStdString(Sidecar()));
        if (call.sidecarBefore) folder.Write("IMG_0412.JPG.xmp", before);
    }

    // Call, under the armed failure, within patience.
    Outcome RunShort(const Call& call, long failAt, bool lasting, const std::string& run) {
        Outcome outcome;
        RunWithinPatience(run, [&] {
            ArmAllocationFailure(failAt, lasting);
            outcome = call.run(Picture());
            DisarmAllocationFailure();
        });
        return outcome;
    }

    // What a call left: nothing when the call failed, the whole change
    // when it worked; and no other file.
    void ExpectLeft(const Call& call, const Outcome& outcome, const std::string& run) const {
        const QStringList names = QDir(QString::fromStdString(folder.Path())).entryList(QDir::Files | QDir::Hidden);
        const bool sidecarThere = names.contains(QStringLiteral("IMG_0412.JPG.xmp"));
        EXPECT_EQ(names.size(), sidecarThere ? 2 : 1) << run << ": " << names.join(u' ').toStdString();
        if (!outcome.Ok()) {
            EXPECT_EQ(outcome.problem, Problem::LibraryFailed) << run;
            EXPECT_EQ(outcome.error, ENOMEM) << run;
            if (call.sidecarBefore) {
                EXPECT_EQ(folder.Read("IMG_0412.JPG.xmp"), before) << run;
            }
            return;
        }
        ASSERT_TRUE(sidecarThere) << run;
        const std::string text = folder.Read("IMG_0412.JPG.xmp");
        EXPECT_NE(text.find(std::string("xmp:Rating=\"") + call.ratingAfter + "\""), std::string::npos) << run;
        if (call.sidecarBefore) {
            EXPECT_NE(text.find(std::string(20000, 'n')), std::string::npos) << run;
        }
    }

    TempFolder folder;
    const std::string before = LargeSidecar();
};

TEST_P(SidecarShortOfMemoryTest, EveryCallGivesAResultAndLeavesTheSidecarWholeOrChanged) {
    const bool lasting = GetParam();
    for (const Call& call : Calls()) {
        SCOPED_TRACE(call.label);
        Prepare(call);
        ArmAllocationFailure(0);
        const Outcome whole = call.run(Picture());
        const long count = DisarmAllocationFailure();
        ASSERT_TRUE(whole.Ok()) << static_cast<int>(whole.problem);
        ASSERT_GT(count, 0);
        for (long failAt = 1; failAt <= count + 1; ++failAt) {
            const std::string run = std::string(call.label) + " with large allocation " + std::to_string(failAt) +
                                    (lasting ? " and on" : "") + " failing";
            Prepare(call);
            const Outcome outcome = RunShort(call, failAt, lasting, run);
            ExpectLeft(call, outcome, run);
            Prepare(call);
            EXPECT_TRUE(call.run(Picture()).Ok()) << "the call after " << run;
        }
    }
}

// The library starts with the first call of a process, so each failing
// start needs a process of its own: a child, which says by its exit status
// what it saw (0 all well, 1 a wrong result, 2 no result after the start
// failed) and its count of large allocations on a pipe.
int ReadRatingInChild(const std::string& picture, long failAt, bool lasting, long& counted) {
    int ends[2];
    if (::pipe(ends) != 0) return -1;
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        ArmAllocationFailure(failAt, lasting);
        const RatingRead first = ReadRating(picture);
        long count = DisarmAllocationFailure();
        const bool firstRight = first.Ok() ? first.rating.value == 1
                                           : first.problem == Problem::LibraryFailed && first.error == ENOMEM;
        const RatingRead next = ReadRating(picture);
        (void)!::write(ends[1], &count, sizeof count);
        std::_Exit(!firstRight ? 1 : next.Ok() && next.rating.value == 1 ? 0 : 2);
    }
    ::close(ends[1]);
    counted = 0;
    (void)!::read(ends[0], &counted, sizeof counted);
    ::close(ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST_P(SidecarShortOfMemoryTest, TheLibraryStartsShortOfMemoryOrSaysSo) {
    const bool lasting = GetParam();
    folder.Write("IMG_0412.JPG.xmp", before);
    long count = 0;
    ASSERT_EQ(ReadRatingInChild(Picture(), 0, false, count), 0);
    ASSERT_GT(count, 0);
    for (long failAt = 1; failAt <= count + 1; ++failAt) {
        const std::string run =
            "the first read with large allocation " + std::to_string(failAt) + (lasting ? " and on" : "") + " failing";
        long counted = 0;
        int status = -1;
        RunWithinPatience(run, [&] { status = ReadRatingInChild(Picture(), failAt, lasting, counted); });
        EXPECT_EQ(status, 0) << run << " (0 all well, 1 a wrong result, 2 the next read failed, above 128 a signal)";
    }
}

INSTANTIATE_TEST_SUITE_P(OnceOrFromThenOn, SidecarShortOfMemoryTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "FromThenOn" : "Once"; });

}  // namespace
}  // namespace orlenta::sidecar
