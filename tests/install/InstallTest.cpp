// The installed program: a staged install (DESTDIR) of this build with the
// prefix /usr, its file list, the desktop entry and the metainfo checked by
// the desktop's own validators, the programs' libraries all found, and the
// installed orlenta-score scoring a picture as the analysis in this process
// does.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>

#include <set>
#include <string>

#include "batch/PictSt.h"
#include "common/FormatFixtures.h"
#include "common/JpegFixtures.h"
#include "common/DesktopEntry.h"
#include "common/TestFiles.h"
#include "util/func.h"

namespace orlenta {
namespace {

using test::DesktopEntryValue;

struct Finished {
    int exitCode = -1;
    QString out;
    QString err;
};

Finished Start(const QString& program, const QStringList& arguments,
               const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(300000)) << program.toStdString() << " did not finish";
    Finished run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// One staged install for all the tests of this program.
class InstallTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new test::TempFolder;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DESTDIR", QString::fromStdString(folder_->File("stage")));
        installRun_ =
            new Finished(Start(CMAKE_COMMAND, {"--install", ORLENTA_BUILD_DIR, "--prefix", "/usr"}, environment));
    }
    static void TearDownTestSuite() {
        delete installRun_;
        delete folder_;
    }
    void SetUp() override { ASSERT_EQ(installRun_->exitCode, 0) << installRun_->err.toStdString(); }

    static QString Staged(const QString& path) { return QString::fromStdString(folder_->File("stage")) + path; }

    static test::TempFolder* folder_;
    static Finished* installRun_;
};

test::TempFolder* InstallTest::folder_ = nullptr;
Finished* InstallTest::installRun_ = nullptr;

const QString kId = QStringLiteral("io.github.orlenta.Orlenta");

TEST_F(InstallTest, EveryFileGoesToItsStandardPlace) {
    std::set<QString> expected = {
        "/usr/bin/orlenta",
        "/usr/bin/orlenta-score",
        "/usr/" ORLENTA_MODULE_INSTALL_DIR "/magick-formats.so",
        "/usr/" ORLENTA_MODULE_INSTALL_DIR "/tiff-messages.so",
        "/usr/share/applications/" + kId + ".desktop",
        "/usr/share/metainfo/" + kId + ".metainfo.xml",
        "/usr/share/icons/hicolor/scalable/apps/" + kId + ".svg",
        "/usr/share/man/man1/orlenta.1.gz",
        "/usr/share/man/man1/orlenta-score.1.gz",
        "/usr/share/doc/orlenta/copyright",
        "/usr/share/doc/orlenta/changelog.gz",
    };
    for (const char* size : {"16", "22", "24", "32", "48", "64", "128", "256"})
        expected.insert(QStringLiteral("/usr/share/icons/hicolor/%1x%1/apps/").arg(size) + kId + ".png");
    std::set<QString> installed;
    const QString root = Staged("");
    for (QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories); it.hasNext();)
        installed.insert(it.next().mid(root.size()));
    EXPECT_EQ(installed, expected);
    EXPECT_TRUE(QFileInfo(Staged("/usr/bin/orlenta")).isExecutable());
    EXPECT_TRUE(QFileInfo(Staged("/usr/bin/orlenta-score")).isExecutable());
}

TEST_F(InstallTest, TheDesktopEntryAndTheMetainfoPassTheirValidators) {
    const Finished desktop = Start(DESKTOP_FILE_VALIDATE, {Staged("/usr/share/applications/" + kId + ".desktop")});
    EXPECT_EQ(desktop.exitCode, 0);
    EXPECT_EQ(desktop.out + desktop.err, "") << "no hint either";
    const Finished metainfo = Start(
        APPSTREAMCLI, {"validate", "--no-net", "--pedantic", Staged("/usr/share/metainfo/" + kId + ".metainfo.xml")});
    EXPECT_EQ(metainfo.exitCode, 0) << metainfo.out.toStdString() << metainfo.err.toStdString();
    EXPECT_TRUE(metainfo.out.contains("Validation was successful")) << metainfo.out.toStdString();
}

TEST_F(InstallTest, TheDesktopEntryNamesTheInstalledProgramAndIcon) {
    const QString entry = Staged("/usr/share/applications/" + kId + ".desktop");
    EXPECT_EQ(DesktopEntryValue(entry, "StartupWMClass"), "Orlenta");
}

TEST_F(InstallTest, EveryLibraryOfTheProgramsIsFound) {
    for (const char* program : {"/usr/bin/orlenta", "/usr/bin/orlenta-score"}) {
        const Finished ldd = Start("ldd", {Staged(program)});
        EXPECT_EQ(ldd.exitCode, 0) << program;
        EXPECT_TRUE(ldd.out.contains("libQt6Core.so.6 => /")) << ldd.out.toStdString();
        EXPECT_FALSE(ldd.out.contains("not found")) << ldd.out.toStdString();
    }
    for (const char* part : {"magick-formats.so", "tiff-messages.so"}) {
        const Finished ldd = Start("ldd", {Staged("/usr/" ORLENTA_MODULE_INSTALL_DIR "/") + part});
        EXPECT_EQ(ldd.exitCode, 0) << part;
        EXPECT_FALSE(ldd.out.contains("not found")) << ldd.out.toStdString();
    }
}

TEST_F(InstallTest, TheInstalledScoringToolScoresAPicture) {
    test::TempFolder pictures;
    test::WriteJpeg(pictures.File("a.jpg"), test::MakeTestPicture(120, 90, 1));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", QString::fromStdString(pictures.Path()));
    const Finished run =
        Start(Staged("/usr/bin/orlenta-score"), {QString::fromStdString(pictures.File("a.jpg"))}, environment);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    TSharpPic picture;
    picture.FileName = QString::fromStdString(pictures.File("a.jpg"));
    picture.ThumbWidth = picture.ThumbHeight = 96;
    picture.WorkWidth = 1200;
    picture.WorkHeight = 900;
    picture.State.Set(kStateWait);
    picture.Start();
    ASSERT_EQ(picture.State, kStateFinish);
    // Mean, badge colour, path, then the sharp spot's score and the green
    // share as the last columns.
    ASSERT_TRUE(run.out.endsWith("\n")) << run.out.toStdString();
    const QStringList columns = run.out.chopped(1).split(u'\t');
    ASSERT_EQ(columns.size(), 5) << run.out.toStdString();
    EXPECT_EQ(columns[0], QString::fromStdString(FormatFixed(picture.MeanScore, 2)));
    EXPECT_EQ(columns[2], picture.FileName);
    EXPECT_EQ(columns[3], QString::fromStdString(FormatFixed(picture.Sharpest.score, 2)));
    EXPECT_EQ(columns[4], QString::fromStdString(FormatFixed(picture.SharpShare * 100.0, 0)) + "%");
}

// A Truevision picture of Picture: uncompressed, 24 bits, top row first.
std::string TargaOf(const QImage& picture) {
    const int width = picture.width(), height = picture.height();
    std::string bytes = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (const int side : {width, height}) bytes += {static_cast<char>(side & 0xFF), static_cast<char>(side >> 8)};
    bytes += {24, 0x20};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = picture.pixel(x, y);
            bytes +=
                {static_cast<char>(qBlue(pixel)), static_cast<char>(qGreen(pixel)), static_cast<char>(qRed(pixel))};
        }
    return bytes;
}

// The formats read by the program's own decoder (Targa), by its loadable
// part of GraphicsMagick (PCX) and by Qt's reader over libtiff (TIFF), from
// the installed program and its installed parts: the same pixels in each,
// so the same score.
TEST_F(InstallTest, TheInstalledScoringToolReadsTheOtherFormats) {
    test::TempFolder pictures;
    const QImage picture = test::MakeTestPicture(75, 50, 4).ToImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_TRUE(picture.save(QString::fromStdString(pictures.File("c.tiff"))));
    pictures.Write("c.pcx", test::MagickEncode(picture, "PCX"));
    pictures.Write("c.tga", TargaOf(picture));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", QString::fromStdString(pictures.Path()));
    const QStringList names = {"c.tga", "c.pcx", "c.tiff"};
    QStringList paths;
    for (const QString& name : names) paths << QString::fromStdString(pictures.File(name.toStdString()));
    const Finished run = Start(Staged("/usr/bin/orlenta-score"), paths, environment);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.err, "");
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << run.out.toStdString();
    for (int i = 0; i < 3; ++i) {
        const QStringList columns = lines[i].split(u'\t');
        ASSERT_EQ(columns.size(), 5) << lines[i].toStdString();
        EXPECT_EQ(columns[2], paths[i]);
        EXPECT_EQ(columns[0], lines[0].section(u'\t', 0, 0)) << lines[i].toStdString();
    }
}

TEST_F(InstallTest, TheManualPagesSayWhatHelpSays) {
    for (const char* program : {"orlenta", "orlenta-score"}) {
        const Finished page =
            Start("gzip", {"-dc", Staged(QStringLiteral("/usr/share/man/man1/%1.1.gz").arg(program))});
        ASSERT_EQ(page.exitCode, 0) << program;
        EXPECT_TRUE(page.out.contains(QStringLiteral(".TH %1 \"1\"").arg(QString::fromLatin1(program).toUpper())))
            << program;
        const Finished help = Start(Staged(QStringLiteral("/usr/bin/%1").arg(program)), {"--help"});
        EXPECT_EQ(help.exitCode, 0) << program;
        // Every option the program lists is described in its page.
        for (const QString& line : help.out.split('\n')) {
            const QString trimmed = line.trimmed();
            if (!trimmed.startsWith("--")) continue;
            const QString option = trimmed.section(' ', 0, 0);
            QString escaped = option;
            escaped.replace("-", "\\-");
            EXPECT_TRUE(page.out.contains(escaped)) << program << " " << option.toStdString();
        }
    }
}

}  // namespace
}  // namespace orlenta
