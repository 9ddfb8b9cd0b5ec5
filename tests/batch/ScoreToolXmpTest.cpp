// orlenta-score --xmp and --reject-below, run as the built program; every
// sidecar it writes is read back by exiftool.
#include <gtest/gtest.h>

#include <unistd.h>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <string>

#include "batch/PictSt.h"
#include "common/JpegFixtures.h"
#include "common/SidecarFixtures.h"
#include "common/TestFiles.h"

namespace orlenta {
namespace {

using test::ExiftoolTags;
using test::OtherProperties;

struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

class ScoreToolXmpTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::WriteJpeg(folder.File("a.jpg"), test::MakeTestPicture(120, 90, 1));
        test::WriteJpeg(folder.File("b.jpg"), test::MakeTestPicture(90, 60, 2));
        test::WriteJpeg(folder.File("c.jpg"), test::MakeTestPicture(60, 60, 3));
        pictureA = folder.Read("a.jpg");
    }
    void TearDown() override { EXPECT_EQ(folder.Read("a.jpg"), pictureA) << "the picture was written"; }

    // AsNobody: as the user "nobody" when this runs as root (CI does), since
    // root may write into any folder.
    ToolRun Score(const QStringList& arguments, bool asNobody = false) const {
        QProcess process;
        process.setWorkingDirectory(QString::fromStdString(folder.Path()));
        if (asNobody && ::geteuid() == 0)
            process.setChildProcessModifier([] {
                if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(99);
            });
        process.start(ORLENTA_SCORE_PATH, arguments);
        EXPECT_TRUE(process.waitForFinished(120000));
        return ToolRun{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                       process.readAllStandardOutput().toStdString(), process.readAllStandardError().toStdString()};
    }
    double MeanOf(const std::string& name) const {
        TSharpPic pic;
        pic.FileName = QString::fromStdString(name);
        pic.SystemFileName = folder.File(name);
        pic.ThumbWidth = pic.ThumbHeight = 96;
        pic.WorkWidth = 1200;
        pic.WorkHeight = 900;
        pic.State.Set(kStateWait);
        pic.Start();
        return pic.MeanScore;
    }
    QJsonObject Tags(const std::string& sidecar) const { return ExiftoolTags(folder.File(sidecar)); }
    // A Lightroom sidecar whose rating is Rating (null: none).
    void LightroomSidecar(const std::string& name, const char* rating) const {
        std::string text = test::kLightroomSidecar;
        const std::string was = "   xmp:Rating=\"2\"\n";
        text.replace(text.find(was), was.size(), rating ? "   xmp:Rating=\"" + std::string(rating) + "\"\n" : "");
        folder.Write(name, text);
    }

    test::TempFolder folder;
    std::string pictureA;
};

TEST_F(ScoreToolXmpTest, XmpWritesTheResultsAndKeepsADarktableSidecar) {
    folder.Write("b.jpg.xmp", test::kDarktableSidecar);
    const QJsonObject before = OtherProperties(folder.File("b.jpg.xmp"));
    const ToolRun run = Score({"--xmp", "a.jpg", "b.jpg"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const double meanA = MeanOf("a.jpg"), meanB = MeanOf("b.jpg");
    EXPECT_NE(run.out.find("\ta.jpg\twritten\t"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\tb.jpg\twritten\t"), std::string::npos) << run.out;

    const QJsonObject a = Tags("a.jpg.xmp");
    EXPECT_EQ(a.value("XMP-orlenta:Mean").toDouble(), meanA);
    EXPECT_EQ(a.value("XMP-orlenta:Badge").toString(), meanA >= 2.5 ? "green" : meanA >= 1.9 ? "olive" : "purple");
    EXPECT_EQ(a.value("XMP-orlenta:Version").toVariant().toString(), "0.2");
    EXPECT_FALSE(a.contains("XMP-xmp:Rating"));
    const QJsonObject b = Tags("b.jpg.xmp");
    EXPECT_EQ(b.value("XMP-orlenta:Mean").toDouble(), meanB);
    EXPECT_EQ(b.value("XMP-xmp:Rating").toDouble(), 1);
    EXPECT_EQ(OtherProperties(folder.File("b.jpg.xmp")), before);
}

TEST_F(ScoreToolXmpTest, RejectBelowNeverReplacesThePhotographersStars) {
    LightroomSidecar("a.xmp", nullptr);
    LightroomSidecar("b.xmp", "3");
    LightroomSidecar("c.xmp", "0");
    const QJsonObject before = OtherProperties(folder.File("b.xmp"));
    // Every mean is below 100.
    const ToolRun run = Score({"--reject-below", "100", "--jobs", "3", "a.jpg", "b.jpg", "c.jpg"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("\ta.jpg\trejected\t"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\tb.jpg\tkept 3\t"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\tc.jpg\trejected\t"), std::string::npos) << run.out;
    EXPECT_EQ(Tags("a.xmp").value("XMP-xmp:Rating").toDouble(), -1);
    EXPECT_EQ(Tags("b.xmp").value("XMP-xmp:Rating").toDouble(), 3);
    EXPECT_EQ(Tags("c.xmp").value("XMP-xmp:Rating").toDouble(), -1);
    EXPECT_EQ(OtherProperties(folder.File("b.xmp")), before);
    EXPECT_NE(::access(folder.File("a.jpg.xmp").c_str(), F_OK), 0) << "Lightroom's sidecar is the one updated";

    // No mean is below 0: the ratings stay, the results are written.
    const ToolRun none = Score({"--reject-below=0", "b.jpg", "c.jpg"});
    EXPECT_NE(none.out.find("\tb.jpg\twritten\t"), std::string::npos) << none.out;
    EXPECT_EQ(Tags("b.xmp").value("XMP-xmp:Rating").toDouble(), 3);
}

TEST_F(ScoreToolXmpTest, JsonSaysWhatHappenedToTheSidecar) {
    LightroomSidecar("b.xmp", "4");
    const ToolRun run = Score({"--json", "--reject-below", "100", "a.jpg", "b.jpg"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const size_t split = run.out.find('\n');
    const QJsonObject a = QJsonDocument::fromJson(QByteArray::fromStdString(run.out.substr(0, split))).object();
    const QJsonObject b = QJsonDocument::fromJson(QByteArray::fromStdString(run.out.substr(split + 1))).object();
    EXPECT_EQ(a["xmp"].toObject(), (QJsonObject{{"sidecar", "a.jpg.xmp"}, {"action", "rejected"}}));
    EXPECT_EQ(b["xmp"].toObject(), (QJsonObject{{"sidecar", "b.xmp"}, {"action", "kept"}, {"rating", 4}}));
}

TEST_F(ScoreToolXmpTest, ASidecarThatCannotBeWrittenFailsThatPictureOnly) {
    test::TempFolder elsewhere;
    elsewhere.Write("target.xmp", test::kDarktableSidecar);
    ASSERT_EQ(::symlink(elsewhere.File("target.xmp").c_str(), folder.File("a.jpg.xmp").c_str()), 0);
    folder.Write("b.jpg.xmp", "<not xmp");
    const ToolRun run = Score({"--xmp", "a.jpg", "b.jpg", "c.jpg"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.out.find("\ta.jpg\tfailed\t"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\tb.jpg\tfailed\t"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\tc.jpg\twritten\t"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("orlenta-score: a.jpg.xmp: the sidecar of a.jpg was not written: it is a symbolic link"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("orlenta-score: b.jpg.xmp: the sidecar of b.jpg was not written: it cannot be read as XMP"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(elsewhere.Read("target.xmp"), test::kDarktableSidecar);
    EXPECT_EQ(folder.Read("b.jpg.xmp"), "<not xmp");
}

TEST_F(ScoreToolXmpTest, AReadOnlyFolderIsNamedWithTheReason) {
    folder.Write("b.jpg.xmp", test::kDarktableSidecar);
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0555), 0);
    const ToolRun run = Score({"--xmp", "a.jpg", "b.jpg"}, true);
    ::chmod(folder.Path().c_str(), 0700);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.out.find("\ta.jpg\tfailed\t"), std::string::npos) << run.out;
    EXPECT_EQ(run.err,
              "orlenta-score: a.jpg.xmp: the sidecar of a.jpg was not written: its folder cannot be written to: "
              "Permission denied\n"
              "orlenta-score: b.jpg.xmp: the sidecar of b.jpg was not written: its folder cannot be written to: "
              "Permission denied\n");
    EXPECT_EQ(folder.Read("b.jpg.xmp"), test::kDarktableSidecar);
    EXPECT_NE(::access(folder.File("a.jpg.xmp").c_str(), F_OK), 0);
}

TEST_F(ScoreToolXmpTest, OptionErrorsAndHelp) {
    for (const QStringList& arguments : std::vector<QStringList>{{"--reject-below", "a.jpg"},
                                                                 {"--reject-below", "low", "a.jpg"},
                                                                 {"--reject-below=", "a.jpg"},
                                                                 {"--reject-below", "nan", "a.jpg"},
                                                                 {"--xmp=1", "a.jpg"},
                                                                 {"a.jpg", "--reject-below"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const ToolRun run = Score(arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find("Usage: orlenta-score"), std::string::npos) << run.err;
    }
    EXPECT_NE(::access(folder.File("a.jpg.xmp").c_str(), F_OK), 0);
    const ToolRun help = Score({"--help"});
    EXPECT_NE(help.out.find("--xmp"), std::string::npos);
    EXPECT_NE(help.out.find("--reject-below SCORE"), std::string::npos);
}

}  // namespace
}  // namespace orlenta
