// orlenta-score, run as the built program on small pictures made here, and
// compared with the same analysis run in this process.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <csignal>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "analysis/map/ResultColours.h"
#include "analysis/table/ExportStat.h"
#include "batch/PictSt.h"
#include "common/FormatFixtures.h"
#include "common/JpegFixtures.h"
#include "common/PictureFixtures.h"
#include "common/QueuedPicture.h"
#include "common/TestFiles.h"
#include "util/func.h"

namespace orlenta {
namespace {

struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "output does not end with a newline";
    return lines;
}

QJsonObject ParseJson(const std::string& line) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << line;
    return document.object();
}

std::string WordOfBadge(double mean) {
    const uint32_t colour = BadgeColour(mean);
    return colour == kBadgeGreen ? "green" : colour == kBadgeOlive ? "olive" : "purple";
}

// The raw text of a number member, as the program wrote it.
std::string NumberText(const std::string& line, const std::string& key) {
    const std::string marker = "\"" + key + "\":";
    const size_t start = line.find(marker) + marker.size();
    return line.substr(start, line.find_first_of(",}", start) - start);
}

class ScoreToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder.File("tmp"))));
        test::WriteJpeg(folder.File("a.jpg"), test::MakeTestPicture(120, 90, 1));
        test::WriteJpeg(folder.File("b b.jpg"), test::MakeTestPicture(90, 60, 2));
    }

    // Runs the program in the test's folder, with its temporary files there.
    Outcome Run(const QStringList& arguments, const QString& program = ORLENTA_SCORE_PATH) const {
        QProcess process;
        process.setWorkingDirectory(QString::fromStdString(folder.Path()));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TMPDIR", QString::fromStdString(folder.File("tmp")));
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        for (const QString& name : unsetVariables) environment.remove(name);
        for (const auto& [name, value] : setVariables) environment.insert(name, value);
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForFinished(120000)) << "did not finish";
        Outcome outcome;
        outcome.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        outcome.out = process.readAllStandardOutput().toStdString();
        outcome.err = process.readAllStandardError().toStdString();
        return outcome;
    }

    // The same picture analysed here, as the program does it.
    std::unique_ptr<TSharpPic> Analyse(const std::string& name) const {
        auto pic = test::WaitingPicture(folder.File(name));
        // The training table names it as given on the command line.
        pic->FileName = QString::fromStdString(name);
        pic->SystemFileName = folder.File(name);
        pic->Start();
        return pic;
    }

    test::TempFolder folder;
    QStringList unsetVariables;                             // taken out of the program's environment
    std::vector<std::pair<QString, QString>> setVariables;  // added to it
};

TEST_F(ScoreToolTest, PrintsOneLinePerPictureInTheOrderGivenAndCleansUp) {
    const Outcome run = Run({"b b.jpg", "a.jpg"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto b = Analyse("b b.jpg");
    const auto a = Analyse("a.jpg");
    // Then, after the columns of old, the sharp spot's score and the share
    // of green cells.
    const auto spot = [](const TSharpPic& pic) {
        return "\t" + FormatFixed(pic.Sharpest.score, 2) + "\t" + FormatFixed(pic.SharpShare * 100.0, 0) + "%";
    };
    EXPECT_EQ(run.out, FormatFixed(b->MeanScore, 2) + "\t" + WordOfBadge(b->MeanScore) + "\tb b.jpg" + spot(*b) + "\n" +
                           FormatFixed(a->MeanScore, 2) + "\t" + WordOfBadge(a->MeanScore) + "\ta.jpg" + spot(*a) +
                           "\n");
    // The private folder and the temporary JPEGs in it are gone.
    const QDir tmp(QString::fromStdString(folder.File("tmp")));
    EXPECT_EQ(tmp.entryList({"orlenta-*"}, QDir::AllEntries | QDir::Hidden), QStringList());
    EXPECT_EQ(run.err, "");
}

TEST_F(ScoreToolTest, JsonCarriesSizesGridBadgeAndTheExactMean) {
    const Outcome run = Run({"--json", "a.jpg"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 1u);
    const QJsonObject json = ParseJson(lines[0]);
    const auto pic = Analyse("a.jpg");

    EXPECT_EQ(json["path"].toString(), "a.jpg");
    EXPECT_EQ(json["width"].toInt(), 120);
    EXPECT_EQ(json["height"].toInt(), 90);
    EXPECT_EQ(json["columns"].toInt(), 39);
    EXPECT_EQ(json["rows"].toInt(), 29);
    EXPECT_EQ(json["badge"].toString().toStdString(), FormatFixed(pic->MeanScore, 1));
    EXPECT_EQ(json["badge_colour"].toString().toStdString(), WordOfBadge(pic->MeanScore));

    const std::string meanText = NumberText(lines[0], "mean_score");
    double mean = -1;
    ASSERT_EQ(std::from_chars(meanText.data(), meanText.data() + meanText.size(), mean).ec, std::errc());
    EXPECT_EQ(std::bit_cast<uint64_t>(mean), std::bit_cast<uint64_t>(pic->MeanScore)) << meanText;

    int64_t green = 0, yellow = 0, red = 0;
    for (int row = 1; row < pic->Cells.Rows() - 1; ++row)
        for (int column = 1; column < pic->Cells.Columns() - 1; ++column) {
            const uint32_t colour = MapColour(pic->Cells[row][column].Score);
            (colour == kMapGreen ? green : colour == kMapYellow ? yellow : red)++;
        }
    const QJsonObject cells = json["map_cells"].toObject();
    EXPECT_EQ(cells["green"].toInteger(), green);
    EXPECT_EQ(cells["yellow"].toInteger(), yellow);
    EXPECT_EQ(cells["red"].toInteger(), red);
    EXPECT_EQ(green + yellow + red, 37 * 27);  // the inner cells only
}

// Without --map-dir the tool starts no GUI application: pictures that only
// Qt reads, through its own code (PNG) or a plugin (TIFF, WebP), still read.
TEST_F(ScoreToolTest, PicturesQtReadsScoreAsInTheWholeAnalysis) {
    const QImage picture = test::MakeTestPicture(75, 50, 4).ToImage().convertToFormat(QImage::Format_RGB32);
    const QStringList names = {"c.png", "c.tiff", "c.webp"};
    for (const QString& name : names)
        ASSERT_TRUE(picture.save(QString::fromStdString(folder.File(name.toStdString())))) << name.toStdString();
    const Outcome run = Run({"--json", "c.png", "c.tiff", "c.webp"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 3u);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string meanText = NumberText(lines[i], "mean_score");
        double mean = -1;
        ASSERT_EQ(std::from_chars(meanText.data(), meanText.data() + meanText.size(), mean).ec, std::errc());
        const double expected = Analyse(names[static_cast<qsizetype>(i)].toStdString())->MeanScore;
        EXPECT_EQ(std::bit_cast<uint64_t>(mean), std::bit_cast<uint64_t>(expected)) << lines[i];
    }
}

// The libraries of the other formats are loaded with the first picture that
// needs them, as the dynamic loader's own account of the run shows: a JPEG
// loads none of the program's loadable parts.
TEST_F(ScoreToolTest, APictureLoadsOnlyThePartsItsFormatNeeds) {
    const QImage picture = test::MakeTestPicture(75, 50, 4).ToImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_TRUE(picture.save(QString::fromStdString(folder.File("c.png"))));
    folder.Write("c.pcx", test::MagickEncode(picture, "PCX"));
    struct Case {
        const char* name;
        bool magick;  // GraphicsMagick's part and library
        bool tiff;    // the part that sends libtiff's messages to the log
    };
    const Case cases[] = {{"a.jpg", false, false}, {"c.png", false, true}, {"c.pcx", true, true}};
    setVariables = {{"LD_DEBUG", "files"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome run = Run({c.name});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ASSERT_EQ(Lines(run.out).size(), 1u);
        ASSERT_NE(run.err.find("libQt6Core.so.6"), std::string::npos) << "the loader's account is missing";
        EXPECT_EQ(run.err.find("/magick-formats.so") != std::string::npos, c.magick);
        EXPECT_EQ(run.err.find("libGraphicsMagick") != std::string::npos, c.magick);
        EXPECT_EQ(run.err.find("/tiff-messages.so") != std::string::npos, c.tiff);
    }
}

// A session without a runtime folder: the tool makes nothing that it does
// not remove (Qt alone would leave "runtime-<user>" in the temporary folder)
// and says nothing about it.
TEST_F(ScoreToolTest, WithoutARuntimeFolderNothingIsLeftAndNothingSaid) {
    unsetVariables << "XDG_RUNTIME_DIR";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder.File("maps"))));
    const Outcome run = Run({"--map-dir", "maps", "a.jpg"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const QDir tmp(QString::fromStdString(folder.File("tmp")));
    EXPECT_EQ(tmp.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// A picture that Qt reads with a warning from the library under it: the
// tool's stderr carries only its own messages.
TEST_F(ScoreToolTest, LibraryWarningsAboutAGoodPictureStayOffStderr) {
    const QImage picture = test::MakeTestPicture(40, 30, 3).ToImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_TRUE(picture.save(QString::fromStdString(folder.File("plain.png"))));
    // An ancillary chunk with a wrong checksum right after the header:
    // libpng warns ("tEXt: CRC error"), drops the chunk and reads the rest.
    std::string bytes = test::ReadWholeFile(folder.File("plain.png"));
    const std::string chunk(
        "\x00\x00\x00\x05tEXta\x00"
        "bcd\x00\x00\x00\x00",
        4 + 4 + 5 + 4);
    bytes.insert(8 + 25, chunk);
    test::WriteWholeFile(folder.File("warns.png"), bytes);
    for (const QStringList& arguments : {QStringList{"warns.png"}, QStringList{"--map-dir", ".", "warns.png"}}) {
        const Outcome run = Run(arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        const Outcome plain = Run({"plain.png"});
        EXPECT_EQ(run.out.substr(0, run.out.find('\t')), plain.out.substr(0, plain.out.find('\t')));
    }
}

// A picture that libpng gives up on: libpng would print its own error line
// ("libpng error: IHDR: CRC error") on stderr beside the tool's, as it did
// with "libpng error: insufficient memory" under a memory limit; the tool's
// line is the only one, and libpng's goes to the log.
TEST_F(ScoreToolTest, LibraryErrorsAboutADamagedPictureStayOffStderr) {
    const QImage picture = test::MakeTestPicture(40, 30, 3).ToImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_TRUE(picture.save(QString::fromStdString(folder.File("plain.png"))));
    std::string bytes = test::ReadWholeFile(folder.File("plain.png"));
    // The checksum of the header chunk: signature (8), length and type (8),
    // the header's 13 bytes, then 4 checksum bytes.
    ASSERT_EQ(bytes.substr(12, 4), "IHDR");
    bytes[8 + 8 + 13] = static_cast<char>(bytes[8 + 8 + 13] ^ 0x5A);
    test::WriteWholeFile(folder.File("broken.png"), bytes);
    const Outcome run = Run({"broken.png"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    const std::vector<std::string> lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_EQ(lines[0].rfind("orlenta-score: broken.png: ", 0), 0u) << run.err;
    EXPECT_EQ(run.err.find("libpng"), std::string::npos) << run.err;
}

TEST_F(ScoreToolTest, JsonOfAPlainBlackPictureIsExact) {
    Bitmap32 black(30, 30);
    black.Clear(0xFF000000);
    test::WriteJpeg(folder.File("black.jpg"), black);
    const Outcome run = Run({"--json", "black.jpg"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Black cells score exactly 0: every inner cell of the 9 x 9 grid is red.
    EXPECT_EQ(run.out,
              "{\"path\":\"black.jpg\",\"width\":30,\"height\":30,\"orientation\":1,\"columns\":9,\"rows\":9,"
              "\"mean_score\":0,\"badge\":\"0.0\",\"badge_colour\":\"purple\","
              "\"map_cells\":{\"green\":0,\"yellow\":0,\"red\":49},"
              // 81 cells: the spot is one cell, the first, pixels 0 to 2.
              "\"sharpest\":{\"score\":0,\"x\":0,\"y\":0,\"width\":3,\"height\":3},\"sharp_share\":0}\n");
}

TEST_F(ScoreToolTest, AFailedPictureIsReportedAndTheOthersStillAnalysed) {
    const Outcome lines = Run({"missing.jpg", "a.jpg"});
    EXPECT_EQ(lines.exitCode, 1);
    EXPECT_EQ(lines.out.find("missing.jpg"), std::string::npos) << lines.out;
    EXPECT_NE(lines.out.find("\ta.jpg\t"), std::string::npos) << lines.out;
    EXPECT_NE(lines.err.find("orlenta-score: missing.jpg: "), std::string::npos) << lines.err;

    const Outcome json = Run({"--json", "missing.jpg", "a.jpg"});
    EXPECT_EQ(json.exitCode, 1);
    const std::vector<std::string> objects = Lines(json.out);
    ASSERT_EQ(objects.size(), 2u);
    const QJsonObject failed = ParseJson(objects[0]);
    EXPECT_EQ(failed.keys(), (QStringList{"error", "path"}));
    EXPECT_EQ(failed["path"].toString(), "missing.jpg");
    EXPECT_TRUE(failed["error"].toString().startsWith("missing.jpg: ")) << objects[0];
    EXPECT_EQ(ParseJson(objects[1])["path"].toString(), "a.jpg");
}

TEST_F(ScoreToolTest, UsageErrorsExitWithTwoAndShowTheUsage) {
    const std::vector<QStringList> wrong = {
        {},
        {"--json"},
        {"--bogus", "a.jpg"},
        {"--jobs", "0", "a.jpg"},
        {"--jobs", "two", "a.jpg"},
        {"--jobs=", "a.jpg"},
        {"a.jpg", "--jobs"},
        {"--stat"},
        {"--map-dir", "no such folder", "a.jpg"},
        {"--version=2"},
    };
    for (const QStringList& arguments : wrong) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const Outcome run = Run(arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err.rfind("orlenta-score: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find("Usage: orlenta-score"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    const Outcome help = Run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("Usage: orlenta-score", 0), 0u) << help.out;
    const Outcome version = Run({"a.jpg", "--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "orlenta-score 0.2\n");
}

TEST_F(ScoreToolTest, MapDirGetsTheMapAndThumbnailAsPngsAndNeverReplacesOne) {
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder.File("out"))));
    ASSERT_EQ(Run({"--map-dir", "out", "a.jpg", "b b.jpg"}).exitCode, 0);
    const QDir out(QString::fromStdString(folder.File("out")));
    const QStringList expected = {"1-a.jpg.map.png", "1-a.jpg.thumb.png", "2-b b.jpg.map.png", "2-b b.jpg.thumb.png"};
    ASSERT_EQ(out.entryList(QDir::Files, QDir::Name), expected);

    struct Size {
        const char* file;
        int width, height;
    };
    for (const Size& s : {Size{"1-a.jpg.map.png", 120, 90}, Size{"1-a.jpg.thumb.png", 96, 72},
                          Size{"2-b b.jpg.map.png", 90, 60}, Size{"2-b b.jpg.thumb.png", 90, 60}}) {
        const QImage png(out.filePath(s.file), "PNG");
        EXPECT_EQ(png.size(), QSize(s.width, s.height)) << s.file;
        EXPECT_FALSE(png.hasAlphaChannel()) << s.file;
    }
    // The map is the full-size map fitted, the same as the temporary file.
    const auto pic = Analyse("a.jpg");
    EXPECT_EQ(QImage(out.filePath("1-a.jpg.map.png")).convertToFormat(QImage::Format_RGB32),
              pic->MapBitmap->ToImage().convertToFormat(QImage::Format_RGB32));

    const std::string before = test::ReadWholeFile(folder.File("out/1-a.jpg.thumb.png"));
    const Outcome again = Run({"--map-dir", "out", "a.jpg"});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.err.find("orlenta-score: a.jpg: "), std::string::npos) << again.err;
    EXPECT_EQ(out.entryList(QDir::Files, QDir::Name), expected);
    EXPECT_EQ(test::ReadWholeFile(folder.File("out/1-a.jpg.thumb.png")), before);
}

TEST_F(ScoreToolTest, StatRowsMatchTheInProcessExportInArgumentOrder) {
    // The larger picture comes first so that with two jobs it finishes last.
    test::WriteJpeg(folder.File("4.5 big.jpg"), test::MakeTestPicture(600, 450, 3));
    test::WriteJpeg(folder.File("3 small.jpg"), test::MakeTestPicture(60, 45, 4));
    // In process first: a ThreadSanitizer build loses track of this
    // process's locks once QProcess has started a child.
    const std::string reference = folder.File("reference.txt");
    for (const char* name : {"4.5 big.jpg", "a.jpg", "3 small.jpg"}) ExportStat(*Analyse(name), reference);

    const Outcome run = Run({"--stat", "table.txt", "--jobs", "2", "4.5 big.jpg", "a.jpg", "3 small.jpg"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string table = test::ReadWholeFile(folder.File("table.txt"));
    EXPECT_GT(table.size(), 1000u);
    EXPECT_EQ(table, test::ReadWholeFile(reference));
}

TEST_F(ScoreToolTest, ManyJobsKeepTheOrderGiven) {
    test::WriteJpeg(folder.File("big.jpg"), test::MakeTestPicture(600, 450, 5));
    const Outcome run = Run({"--jobs", "3", "big.jpg", "a.jpg", "b b.jpg", "a.jpg"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 4u);
    const char* order[] = {"\tbig.jpg\t", "\ta.jpg\t", "\tb b.jpg\t", "\ta.jpg\t"};
    for (size_t i = 0; i < 4; ++i) EXPECT_NE(lines[i].find(order[i]), std::string::npos) << lines[i];
    EXPECT_EQ(lines[1], lines[3]);
}

TEST_F(ScoreToolTest, JsonEscapesAnyFileName) {
    // Quote, backslash, tab and a byte that is not UTF-8; only a shell glob
    // can hand such a name over unchanged.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder.File("odd"))));
    const std::string odd = folder.File("odd/q\"\\\t\xFF.jpg");
    test::WriteJpeg(odd, test::MakeTestPicture(30, 30));
    const Outcome run = Run({"-c", "cd odd && exec \"$0\" --json *", ORLENTA_SCORE_PATH}, "/bin/sh");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.find('\t'), std::string::npos) << run.out;
    const QJsonObject json = ParseJson(Lines(run.out).at(0));
    EXPECT_EQ(json["path"].toString(), QString::fromUtf8("q\"\\\t\xEF\xBF\xBD.jpg"));
}

// A name may hold any byte but '/' and 0: newlines, tabs and escape
// sequences that a terminal would obey. Each shows as a visible escape; the
// rest of the name stays as it is, and each result keeps to its own line.
TEST_F(ScoreToolTest, ControlCharactersInNamesAreEscapedInEveryLine) {
    const std::string good = "line\nbreak\tand\x1b[31mred\x7f\xc2\x9b\x9b.jpg";
    const std::string goodShown = "line\\nbreak\\tand\\x1b[31mred\\x7f\\u009b\\x9b.jpg";
    // Only a shell glob hands the lone byte 0x9B over unchanged.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder.File("ctl"))));
    test::WriteJpeg(folder.File("ctl/" + good), test::MakeTestPicture(30, 30));
    const QString gone = QString::fromUtf8("gone\x1b]0;title\a\r.jpg");
    const Outcome run = Run({"-c", "cd ctl && exec \"$0\" * \"$1\"", ORLENTA_SCORE_PATH, gone}, "/bin/sh");
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_EQ(Lines(run.out).size(), 1u) << run.out;
    EXPECT_NE(run.out.find("\t" + goodShown + "\t"), std::string::npos) << run.out;
    EXPECT_EQ(run.err.rfind("orlenta-score: gone\\x1b]0;title\\x07\\r.jpg: ", 0), 0u) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    for (const std::string* text : {&run.out, &run.err})
        for (char c : *text)
            EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n') << int(c) << " in " << *text;
}

// With a process limit that allows no further thread, --jobs 3 still scores
// every picture (on the one thread there is), as a run of one job does.
// Root is exempt from the limit: the tool then runs as an unprivileged user.
TEST_F(ScoreToolTest, JobsThatCannotStartThreadsStillScoreEveryPicture) {
    const Outcome one = Run({"--jobs", "1", "a.jpg", "b b.jpg", "a.jpg"});
    ASSERT_EQ(one.exitCode, 0) << one.err;
    for (const std::string& path : {folder.Path(), folder.File("tmp")}) ASSERT_EQ(::chmod(path.c_str(), 0777), 0);
    QStringList command;
    if (::geteuid() == 0)
        command << "/usr/bin/setpriv"
                << "--reuid=65534"
                << "--regid=65534"
                << "--clear-groups";
    // A sanitizer build's leak check needs a thread of its own at exit, which
    // this limit forbids; the check is not what this test is about.
    const QByteArray asanOptions = qgetenv("ASAN_OPTIONS");
    command << "/usr/bin/env"
            << "ASAN_OPTIONS=" + QString::fromLocal8Bit(asanOptions) + ":detect_leaks=0";
    command << "/usr/bin/prlimit"
            << "--nproc=1:1"
            << "--" << ORLENTA_SCORE_PATH << "--jobs"
            << "3"
            << "a.jpg"
            << "b b.jpg"
            << "a.jpg";
    const QString program = command.takeFirst();
    const Outcome limited = Run(command, program);
    EXPECT_EQ(limited.exitCode, 0) << limited.err;
    EXPECT_EQ(limited.out, one.out);
    EXPECT_EQ(limited.err, "");
}

// Qt splits a large conversion over its shared pool and waits for every
// part; a part whose thread cannot start is never done. Here no thread can
// start at all in the tool, pool threads included, and every picture whose
// rows Qt converts (grey, 16-bit, palette; wide enough to be split) is still
// scored, with its map and thumbnail, as in a run that can start threads. A
// wide grey PNG hung the tool for ever, deaf to SIGTERM.
TEST_F(ScoreToolTest, PicturesQtConvertsAreScoredWhenNoThreadCanStart) {
    QImage grey(4000, 200, QImage::Format_Grayscale8);
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x) grey.scanLine(y)[x] = static_cast<uchar>((x * 7 + y * 13) % 251);
    ASSERT_TRUE(grey.save(QString::fromStdString(folder.File("grey.png"))));
    ASSERT_TRUE(grey.save(QString::fromStdString(folder.File("grey.tif"))));
    ASSERT_TRUE(grey.convertToFormat(QImage::Format_RGBX64).save(QString::fromStdString(folder.File("deep.png"))));
    folder.Write("palette.gif", test::EncodeGif(test::FewColourPicture(3000, 100)));
    const QStringList arguments = {"--jobs",   "2",        "--map-dir",   "maps", "grey.png",
                                   "grey.tif", "deep.png", "palette.gif", "a.jpg"};
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder.File("maps"))));
    const Outcome free = Run(arguments);
    ASSERT_EQ(free.exitCode, 0) << free.err;
    ASSERT_EQ(Lines(free.out).size(), 5u) << free.out;
    ASSERT_TRUE(QDir(QString::fromStdString(folder.File("maps"))).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder.File("maps"))));

    const std::string gate = folder.File("no-threads");
    test::WriteWholeFile(gate, "");  // from the start
    QStringList command = {
        "/usr/bin/env", "LD_PRELOAD=" ORLENTA_NO_THREADS_PRELOAD,
        QString::fromStdString("ORLENTA_NO_THREADS_ONCE_EXISTS=" + gate),
        // A sanitizer's runtime would object to a library
        // loaded ahead of it, and its leak check needs a
        // thread.
        "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0:" + qEnvironmentVariable("ASAN_OPTIONS"),
        ORLENTA_SCORE_PATH};
    command += arguments;
    const QString program = command.takeFirst();
    const Outcome limited = Run(command, program);
    EXPECT_EQ(limited.exitCode, 0) << limited.err;
    EXPECT_EQ(limited.out, free.out);
    EXPECT_EQ(limited.err, "");
    EXPECT_EQ(QDir(QString::fromStdString(folder.File("maps"))).entryList(QDir::Files).size(), 10);
}

TEST_F(ScoreToolTest, NamesAfterDoubleDashAreFilesEvenWhenTheyLookLikeOptions) {
    test::WriteJpeg(folder.File("-снимок.jpg"), test::MakeTestPicture(30, 30));
    const Outcome run = Run({"--", "-снимок.jpg"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("\t-снимок.jpg\t"), std::string::npos) << run.out;
}

TEST_F(ScoreToolTest, CtrlCStopsTheRunAndStillRemovesTheTemporaryFiles) {
    // Only a run that exports pictures makes them, and their temporary files.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder.File("maps"))));
    QStringList arguments = {"--jobs", "1", "--map-dir", "maps"};
    for (int i = 0; i < 300; ++i) arguments << "a.jpg";
    QProcess process;
    process.setWorkingDirectory(QString::fromStdString(folder.Path()));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", QString::fromStdString(folder.File("tmp")));
    process.setProcessEnvironment(environment);
    process.start(ORLENTA_SCORE_PATH, arguments);
    // Once a result is out, the private folder exists and holds files.
    ASSERT_TRUE(process.waitForReadyRead(60000));
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);  // ended by the signal, as a shell expects
    EXPECT_LT(Lines(process.readAllStandardOutput().toStdString()).size(), 300u);
    const QDir tmp(QString::fromStdString(folder.File("tmp")));
    EXPECT_EQ(tmp.entryList({"orlenta-*"}, QDir::AllEntries | QDir::Hidden), QStringList());
}

// The same photo with and without the camera's orientation: the same scores,
// cells and training rows (the analysis reads the stored pixels), its
// orientation reported, and the map and thumbnail written upright.
TEST_F(ScoreToolTest, ATurnedPhotoScoresAsItsTwinAndItsPicturesAreUpright) {
    const std::string plain = test::EncodeJpeg(test::MakeTestPicture(120, 90, 5));
    test::WriteWholeFile(folder.File("4.5 plain.jpg"), plain);
    test::WriteWholeFile(folder.File("4.5 turned.jpg"), test::WithExifBlock(plain, test::ExifOrientationBlock(6)));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder.File("maps"))));
    const Outcome a = Run({"--json", "--map-dir", "maps", "--stat", "a.txt", "4.5 plain.jpg"});
    const Outcome b = Run({"--json", "--map-dir", "maps", "--stat", "b.txt", "4.5 turned.jpg"});
    ASSERT_EQ(a.exitCode, 0) << a.err;
    ASSERT_EQ(b.exitCode, 0) << b.err;
    EXPECT_EQ(b.err, "");
    QJsonObject jsonA = ParseJson(Lines(a.out).at(0)), jsonB = ParseJson(Lines(b.out).at(0));
    EXPECT_EQ(jsonA.value("orientation").toInt(), 1);
    EXPECT_EQ(jsonB.value("orientation").toInt(), 6);
    // The same spot, named where it lies upright (a quarter clockwise).
    const QJsonObject spotA = jsonA.value("sharpest").toObject(), spotB = jsonB.value("sharpest").toObject();
    EXPECT_EQ(spotB.value("score"), spotA.value("score"));
    EXPECT_EQ(spotB.value("x").toInt(), 90 - spotA.value("y").toInt() - spotA.value("height").toInt());
    EXPECT_EQ(spotB.value("y").toInt(), spotA.value("x").toInt());
    EXPECT_EQ(spotB.value("width").toInt(), spotA.value("height").toInt());
    for (QJsonObject* json : {&jsonA, &jsonB}) {
        json->remove("sharpest");
        json->remove("orientation");
        json->remove("path");
    }
    EXPECT_EQ(jsonA, jsonB);
    EXPECT_EQ(jsonA.value("width").toInt(), 120);  // the stored size
    EXPECT_EQ(test::ReadWholeFile(folder.File("a.txt")), test::ReadWholeFile(folder.File("b.txt")));

    // Upright (a quarter clockwise): pixel (x, y) is the stored (y, H - 1 - x).
    const auto png = [&](const std::string& name) {
        return QImage(QString::fromStdString(folder.File("maps/1-4.5 " + name))).convertToFormat(QImage::Format_RGB32);
    };
    const QImage mapA = png("plain.jpg.map.png"), mapB = png("turned.jpg.map.png");
    ASSERT_EQ(mapA.size(), QSize(120, 90));
    ASSERT_EQ(mapB.size(), QSize(90, 120));
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 90; ++x) ASSERT_EQ(mapB.pixel(x, y), mapA.pixel(y, 89 - x)) << x << "," << y;
    // The thumbnail too, but for the badge: each has its own, upright, in
    // its top-left corner (at most 30 x 20 pixels).
    const QImage thumbA = png("plain.jpg.thumb.png"), thumbB = png("turned.jpg.thumb.png");
    ASSERT_EQ(thumbA.size(), QSize(96, 72));
    ASSERT_EQ(thumbB.size(), QSize(72, 96));
    const auto inBadgeA = [](int x, int y) { return x < 30 && y < 20; };
    int compared = 0;
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 72; ++x) {
            if (inBadgeA(x, y) || inBadgeA(y, 71 - x)) continue;
            ASSERT_EQ(thumbB.pixel(x, y), thumbA.pixel(y, 71 - x)) << x << "," << y;
            ++compared;
        }
    EXPECT_GT(compared, 5000);
    // The badge itself reads upright: its light box sits top left.
    EXPECT_EQ(thumbB.pixel(1, 1), thumbA.pixel(1, 1));
}

}  // namespace
}  // namespace orlenta
