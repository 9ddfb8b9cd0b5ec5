// Ratings and results written into sidecars, read back by exiftool.
#include <gtest/gtest.h>

#include <QJsonObject>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/SidecarFixtures.h"
#include "common/TestFiles.h"
#include "sidecar/Sidecar.h"

namespace orlenta::sidecar {
namespace {

using test::ExiftoolTags;
using test::OtherProperties;

const std::string kPictureBytes = "\xFF\xD8\xFF\xE0 not really a picture, but never to be written\xFF\xD9";

class SidecarTest : public ::testing::Test {
protected:
    void SetUp() override { folder.Write("IMG_0412.JPG", kPictureBytes); }
    std::string Picture() const { return folder.File("IMG_0412.JPG"); }
    std::string FullSidecar() const { return folder.File("IMG_0412.JPG.xmp"); }
    std::string BaseSidecar() const { return folder.File("IMG_0412.xmp"); }
    double Rating(const std::string& sidecar) const {
        return ExiftoolTags(sidecar).value(QStringLiteral("XMP-xmp:Rating")).toDouble(99);
    }
    // Every name in the folder: no temporary file may be left behind.
    std::set<std::string> Names() const {
        std::set<std::string> names;
        DIR* dir = ::opendir(folder.Path().c_str());
        while (const dirent* entry = ::readdir(dir)) names.insert(entry->d_name);
        ::closedir(dir);
        names.erase(".");
        names.erase("..");
        return names;
    }
    void TearDown() override { EXPECT_EQ(folder.Read("IMG_0412.JPG"), kPictureBytes) << "the picture was written"; }

    test::TempFolder folder;
};

TEST_F(SidecarTest, EachRatingIsWhatExiftoolReads) {
    for (const int rating : {1, 2, 3, 4, 5, -1}) {
        SCOPED_TRACE(rating);
        const Outcome outcome = WriteRating(Picture(), rating);
        ASSERT_TRUE(outcome.Ok()) << static_cast<int>(outcome.problem);
        EXPECT_EQ(outcome.sidecar, FullSidecar());
        EXPECT_EQ(Rating(FullSidecar()), rating);
        EXPECT_EQ(ReadRating(Picture()).rating.value, rating);
    }
    EXPECT_EQ(Names(), (std::set<std::string>{"IMG_0412.JPG", "IMG_0412.JPG.xmp"}));
}

TEST_F(SidecarTest, ClearingWritesZeroIntoASidecarAndCreatesNone) {
    ASSERT_TRUE(WriteRating(Picture(), kNoRating).Ok());
    EXPECT_EQ(Names(), std::set<std::string>{"IMG_0412.JPG"});
    ASSERT_TRUE(WriteRating(Picture(), 3).Ok());
    ASSERT_TRUE(WriteRating(Picture(), kNoRating).Ok());
    EXPECT_EQ(Rating(FullSidecar()), 0);
}

TEST_F(SidecarTest, ADarktableSidecarKeepsItsHistoryAndTags) {
    folder.Write("IMG_0412.JPG.xmp", test::kDarktableSidecar);
    const QJsonObject before = OtherProperties(FullSidecar());
    ASSERT_TRUE(before.contains(QStringLiteral("XMP-darktable:HistoryOperation")));
    ASSERT_TRUE(before.contains(QStringLiteral("XMP-dc:Subject")));
    EXPECT_EQ(ReadRating(Picture()).rating.value, 1);

    ASSERT_TRUE(WriteRating(Picture(), 4).Ok());
    EXPECT_EQ(Rating(FullSidecar()), 4);
    EXPECT_EQ(OtherProperties(FullSidecar()), before);

    ASSERT_TRUE(WriteResults(Picture(), Results{2.3125, "olive"}).Ok());
    const QJsonObject tags = ExiftoolTags(FullSidecar());
    EXPECT_EQ(tags.value(QStringLiteral("XMP-orlenta:Mean")).toDouble(), 2.3125);
    EXPECT_EQ(tags.value(QStringLiteral("XMP-orlenta:Badge")).toString(), QStringLiteral("olive"));
    EXPECT_EQ(tags.value(QStringLiteral("XMP-orlenta:Version")).toVariant().toString(),
              QStringLiteral(ORLENTA_VERSION));
    EXPECT_EQ(Rating(FullSidecar()), 4);
    EXPECT_EQ(OtherProperties(FullSidecar()), before);
}

TEST_F(SidecarTest, ALightroomSidecarByTheBaseNameIsTheOneUpdated) {
    folder.Write("IMG_0412.xmp", test::kLightroomSidecar);
    const QJsonObject before = OtherProperties(BaseSidecar());
    ASSERT_TRUE(before.contains(QStringLiteral("XMP-crs:ToneCurvePV2012")));
    ASSERT_TRUE(before.contains(QStringLiteral("XMP-xmpMM:HistoryAction")));
    EXPECT_EQ(ReadRating(Picture()).rating.value, 2);

    const Outcome outcome = WriteRating(Picture(), kRejected);
    ASSERT_TRUE(outcome.Ok());
    EXPECT_EQ(outcome.sidecar, BaseSidecar());
    EXPECT_EQ(Rating(BaseSidecar()), -1);
    EXPECT_EQ(OtherProperties(BaseSidecar()), before);
    EXPECT_EQ(Names(), (std::set<std::string>{"IMG_0412.JPG", "IMG_0412.xmp"}));
}

TEST_F(SidecarTest, TheFullNameWinsOverTheBaseName) {
    folder.Write("IMG_0412.xmp", test::kLightroomSidecar);
    folder.Write("IMG_0412.JPG.xmp", test::kDarktableSidecar);
    ASSERT_TRUE(WriteRating(Picture(), 5).Ok());
    EXPECT_EQ(Rating(FullSidecar()), 5);
    EXPECT_EQ(folder.Read("IMG_0412.xmp"), test::kLightroomSidecar);
}

TEST_F(SidecarTest, PermissionsOfAnExistingSidecarStay) {
    folder.Write("IMG_0412.JPG.xmp", test::kDarktableSidecar);
    ASSERT_EQ(::chmod(FullSidecar().c_str(), 0640), 0);
    ASSERT_TRUE(WriteRating(Picture(), 2).Ok());
    struct stat info {};
    ASSERT_EQ(::stat(FullSidecar().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(SidecarTest, ANewSidecarHasTheModeOfANewFile) {
    const mode_t old = ::umask(027);
    const Outcome outcome = WriteRating(Picture(), 2);
    ::umask(old);
    ASSERT_TRUE(outcome.Ok());
    struct stat info {};
    ASSERT_EQ(::stat(FullSidecar().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(SidecarTest, ASidecarThatIsALinkIsLeftAsItIs) {
    test::TempFolder elsewhere;
    elsewhere.Write("target.xmp", test::kDarktableSidecar);
    ASSERT_EQ(::symlink(elsewhere.File("target.xmp").c_str(), FullSidecar().c_str()), 0);
    EXPECT_EQ(WriteRating(Picture(), 3).problem, Problem::Link);
    EXPECT_EQ(WriteResults(Picture(), Results{1.0, "purple"}, 2.0).problem, Problem::Link);
    EXPECT_EQ(ReadRating(Picture()).problem, Problem::Link);
    EXPECT_EQ(elsewhere.Read("target.xmp"), test::kDarktableSidecar);
    struct stat info {};
    ASSERT_EQ(::lstat(FullSidecar().c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    // A dangling link is refused as well, instead of creating its target.
    ASSERT_EQ(::unlink(FullSidecar().c_str()), 0);
    ASSERT_EQ(::symlink(elsewhere.File("new.xmp").c_str(), FullSidecar().c_str()), 0);
    EXPECT_EQ(WriteRating(Picture(), 3).problem, Problem::Link);
    EXPECT_NE(::access(elsewhere.File("new.xmp").c_str(), F_OK), 0);
}

TEST_F(SidecarTest, ABrokenSidecarIsLeftUntouched) {
    const std::string darktable = test::kDarktableSidecar;
    std::string unclosed, deep = darktable;
    for (int i = 0; i < 200000; ++i) unclosed += "<a>";
    std::string nest;
    for (int i = 0; i < 100000; ++i) nest += "<dc:b rdf:parseType=\"Resource\">";
    for (int i = 0; i < 100000; ++i) nest += "</dc:b>";
    deep.insert(deep.find("   <dc:subject>"), "<dc:a rdf:parseType=\"Resource\">" + nest + "</dc:a>\n");
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"cut short", darktable.substr(0, darktable.size() / 2)},
        {"plain text", "rating: 5 stars\n"},
        {"XML that is not XMP", "<?xml version=\"1.0\"?>\n<settings><rating>5</rating></settings>\n"},
        {"binary", std::string("\x00\x01\xFF\xFE<x:xmpmeta\x00", 14)},
        {"nested without end", unclosed},
        {"nested 100,000 deep", deep},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        folder.Write("IMG_0412.JPG.xmp", c.bytes);
        EXPECT_EQ(WriteRating(Picture(), 4).problem, Problem::Unparsable);
        EXPECT_EQ(WriteResults(Picture(), Results{1.0, "purple"}, 2.0).problem, Problem::Unparsable);
        EXPECT_EQ(ReadRating(Picture()).problem, Problem::Unparsable);
        EXPECT_EQ(folder.Read("IMG_0412.JPG.xmp"), c.bytes);
        EXPECT_EQ(Names(), (std::set<std::string>{"IMG_0412.JPG", "IMG_0412.JPG.xmp"}));
    }
}

// exiv2 prints its warnings and errors on stderr unless it is told not to.
TEST_F(SidecarTest, TheLibraryNeverPrints) {
    std::string darktable = test::kDarktableSidecar;
    fflush(stderr);
    const int saved = ::dup(2);
    const std::string captured = folder.File("stderr.txt");
    const int file = ::open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    ::dup2(file, 2);
    for (const std::string& bytes : {darktable.substr(0, 700), std::string("<a>x</a>"),
                                     std::string("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><b/></x:xmpmeta>")}) {
        folder.Write("IMG_0412.JPG.xmp", bytes);
        EXPECT_EQ(ReadRating(Picture()).problem, Problem::Unparsable);
        EXPECT_EQ(WriteRating(Picture(), 2).problem, Problem::Unparsable);
    }
    fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    ::close(file);
    EXPECT_EQ(test::ReadWholeFile(captured), "");
    ::unlink(captured.c_str());
}

TEST_F(SidecarTest, AFolderAPipeOrATooLargeFileUnderTheNameIsRefused) {
    ASSERT_EQ(::mkdir(FullSidecar().c_str(), 0700), 0);
    EXPECT_EQ(WriteRating(Picture(), 4).problem, Problem::NotAFile);
    ASSERT_EQ(::rmdir(FullSidecar().c_str()), 0);
    // A pipe nobody writes to: refused at once, not waited on.
    ASSERT_EQ(::mkfifo(FullSidecar().c_str(), 0600), 0);
    EXPECT_EQ(WriteRating(Picture(), 4).problem, Problem::NotAFile);
    EXPECT_EQ(ReadRating(Picture()).problem, Problem::NotAFile);
    ASSERT_EQ(::unlink(FullSidecar().c_str()), 0);
    folder.Write("IMG_0412.JPG.xmp", std::string(static_cast<size_t>(kMaxSidecarBytes) + 1, ' '));
    EXPECT_EQ(WriteRating(Picture(), 4).problem, Problem::TooLarge);
}

TEST_F(SidecarTest, AnEmptySidecarHoldsNothingToLose) {
    folder.Write("IMG_0412.JPG.xmp", "");
    ASSERT_TRUE(WriteRating(Picture(), 3).Ok());
    EXPECT_EQ(Rating(FullSidecar()), 3);
}

// The folder belongs to root; the write runs as "nobody" in a child, since
// root may write anywhere. Only system calls and the sidecar code run there.
TEST_F(SidecarTest, AReadOnlyFolderIsAClearProblem) {
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0755), 0);
    folder.Write("IMG_0412.JPG.xmp", test::kDarktableSidecar);
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0555), 0);
    const auto attempt = [&] {
        const Outcome outcome = WriteRating(Picture(), 5);
        return outcome.problem == Problem::FolderNotWritable && outcome.error == EACCES ? 0 : 1;
    };
    int status = 0;
    if (::geteuid() == 0) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::alarm(30);
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
            ::_exit(attempt());
        }
        int wait = 0;
        ASSERT_EQ(::waitpid(child, &wait, 0), child);
        status = WIFEXITED(wait) ? WEXITSTATUS(wait) : 3;
    } else {
        status = attempt();
    }
    ::chmod(folder.Path().c_str(), 0700);
    EXPECT_EQ(status, 0) << "1: another problem or none; 2: could not become nobody; 3: the child died";
    EXPECT_EQ(folder.Read("IMG_0412.JPG.xmp"), test::kDarktableSidecar);
    EXPECT_EQ(Names(), (std::set<std::string>{"IMG_0412.JPG", "IMG_0412.JPG.xmp"}));
}

// What --reject-below does with each rating the sidecar may hold.
TEST_F(SidecarTest, RejectingBelowALimitNeverReplacesStars) {
    const struct {
        const char* rating;  // xmp:Rating before; null: none
        double mean;
        double after;  // xmp:Rating after as exiftool reads it; 99: none
        bool rejected;
        bool kept;
    } cases[] = {
        {nullptr, 1.5, -1, true, false}, {"0", 1.5, -1, true, false}, {"-1", 1.5, -1, true, false},
        {"3", 1.5, 3, false, true},      {"5", 1.99, 5, false, true}, {nullptr, 2.0, 99, false, false},
        {"0", 2.5, 0, false, false},     {"4", 2.5, 4, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.rating ? c.rating : "none") + " mean " + std::to_string(c.mean));
        std::string sidecar = test::kLightroomSidecar;
        const std::string was = "   xmp:Rating=\"2\"\n";
        sidecar.replace(sidecar.find(was), was.size(),
                        c.rating ? "   xmp:Rating=\"" + std::string(c.rating) + "\"\n" : "");
        folder.Write("IMG_0412.xmp", sidecar);
        const QJsonObject before = OtherProperties(BaseSidecar());
        const ResultsWritten written = WriteResults(Picture(), Results{c.mean, "purple"}, 2.0);
        ASSERT_TRUE(written.Ok());
        EXPECT_EQ(written.rejected, c.rejected);
        EXPECT_EQ(written.keptRating, c.kept);
        const QJsonObject after = ExiftoolTags(BaseSidecar());
        EXPECT_EQ(after.value(QStringLiteral("XMP-xmp:Rating")).toDouble(99), c.after);
        EXPECT_EQ(after.value(QStringLiteral("XMP-orlenta:Mean")).toDouble(), c.mean);
        EXPECT_EQ(OtherProperties(after), before);
    }
}

TEST_F(SidecarTest, RatingsThatAreNoWholeNumbers) {
    const struct {
        const char* text;
        std::optional<int> value;
        bool unreadable;
    } cases[] = {
        {"2.0", 2, false}, {"4.6", 5, false}, {"-7", -1, false}, {"12", 5, false}, {"three", std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string sidecar = test::kDarktableSidecar;
        sidecar.replace(sidecar.find("xmp:Rating=\"1\""), 14, "xmp:Rating=\"" + std::string(c.text) + "\"");
        folder.Write("IMG_0412.JPG.xmp", sidecar);
        const RatingRead read = ReadRating(Picture());
        ASSERT_TRUE(read.Ok());
        EXPECT_EQ(read.rating.value, c.value);
        EXPECT_EQ(read.rating.unreadable, c.unreadable);
    }
    // Not a number: the photographer's, never replaced by a reject.
    const ResultsWritten written = WriteResults(Picture(), Results{0.5, "purple"}, 2.0);
    EXPECT_TRUE(written.keptRating);
    EXPECT_EQ(ExiftoolTags(FullSidecar()).value(QStringLiteral("XMP-xmp:Rating")).toString(), QStringLiteral("three"));
}

TEST_F(SidecarTest, ManyThreadsAtOnceLoseNoUpdate) {
    std::vector<std::string> pictures;
    for (int i = 0; i < 8; ++i) {
        folder.Write("P" + std::to_string(i) + ".JPG", kPictureBytes);
        pictures.push_back(folder.File("P" + std::to_string(i) + ".JPG"));
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (const std::string& picture : pictures) {
                EXPECT_TRUE(WriteResults(picture, Results{1.0 + t, "green"}).Ok());
                EXPECT_TRUE(WriteRating(picture, t + 1).Ok());
            }
        });
    for (std::thread& thread : threads) thread.join();
    for (const std::string& picture : pictures) {
        const QJsonObject tags = ExiftoolTags(picture + ".xmp");
        EXPECT_TRUE(tags.contains(QStringLiteral("XMP-orlenta:Mean")));
        EXPECT_GE(tags.value(QStringLiteral("XMP-xmp:Rating")).toDouble(), 1);
    }
}

}  // namespace
}  // namespace orlenta::sidecar
