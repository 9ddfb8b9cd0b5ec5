// Delete, Rename, dropped files and a second start, through the real window.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>

#include <functional>

#include "batch/PictureList.h"
#include "common/PictureFixtures.h"
#include "ui/PictureView.h"
#include "ui/WindowFixture.h"

namespace orlenta::test {
namespace {

using test::SamePixels;

class TriageTest : public HomeInFolderWindowTest {
protected:
    // A window with the pictures named, every one analysed and shown, and
    // the first one selected.
    void OpenAnalysed(const QStringList& names) {
        Open(names);
        for (int i = 0; i < names.size(); ++i) ASSERT_TRUE(WaitForState(i, kStateShown)) << i;
        window->ThumbListViewer->SelectSlot(0);
    }
    Bitmap32 Thumb(int index) const { return *window->PictureList()[index].ThumbBitmap; }
    int ErrorBoxes() const {
        int count = 0;
        for (const Box& box : boxes) count += box.kind == ui::MessageKind::Error;
        return count;
    }
};

// Nothing looks selected when a batch opens: Del and F2 must not touch a file
// the user never chose.
TEST_F(TriageTest, BeforeAnySelectionDelAndF2TouchNoFile) {
    const QString first = Jpeg("first.jpg", 120, 90);
    const QString second = Jpeg("second.jpg", 120, 90);
    Open({first, second});
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(WaitForState(i, kStateShown)) << i;
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->ThumbListViewer->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->ThumbListViewer->hasFocus(); }, kUiWait));
    EXPECT_EQ(window->SelectedPicture, -1);

    QTest::keyClick(window->ThumbListViewer, Qt::Key_Delete);
    QTest::keyClick(window->ThumbListViewer, Qt::Key_F2);

    EXPECT_TRUE(QFileInfo::exists(first));
    EXPECT_TRUE(QFileInfo::exists(second));
    EXPECT_EQ(window->PictureList()[0].FileName, first);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(window->ImgViewMain->Picture().isNull());
}

TEST_F(TriageTest, DeleteTrashesTheSelectedPictureAndMarksItsSlot) {
    const QString first = Jpeg("first.jpg", 120, 90);
    const QString second = Jpeg("second.jpg", 120, 90);
    OpenAnalysed({first, second});
    ASSERT_EQ(window->SelectedPicture, 0);
    const Bitmap32 before = Thumb(0);

    window->Delete1Click();

    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(folder.File("data/Trash/files/first.jpg"))));
    EXPECT_TRUE(QFileInfo::exists(second));
    // The mark, 48 x 56 pixels at (4, 12): inside its body a red, a dark
    // red rib and the grey rim, all opaque; its clear corner and everything
    // outside it as before.
    const Bitmap32 after = Thumb(0);
    ASSERT_EQ(after.Width(), before.Width());
    ASSERT_EQ(after.Height(), before.Height());
    EXPECT_EQ(after.Pixel(4 + 20, 12 + 30), 0xFFCE2020u);  // the body
    EXPECT_EQ(after.Pixel(4 + 24, 12 + 30), 0xFF800808u);  // the middle rib
    EXPECT_EQ(after.Pixel(4 + 24, 12 + 11), 0xFFA8A8A8u);  // the rim
    EXPECT_EQ(after.Pixel(4, 12), before.Pixel(4, 12));    // the mark's clear corner
    int changedOutside = 0;
    for (int y = 0; y < after.Height(); ++y)
        for (int x = 0; x < after.Width(); ++x) {
            const bool inMark = x >= 4 && x < 4 + 48 && y >= 12 && y < 12 + 56;
            if (!inMark) changedOutside += after.Pixel(x, y) != before.Pixel(x, y);
        }
    EXPECT_EQ(changedOutside, 0);
    EXPECT_EQ(ErrorBoxes(), 0);
    // The picture stays, with its state and its analysis.
    EXPECT_EQ(window->PictureList().Count(), 2);
    EXPECT_EQ(State(0), kStateShown);
}

TEST_F(TriageTest, DeletingAFileThatIsGoneReportsItAndDrawsNoMark) {
    const QString name = Jpeg("gone.jpg", 60, 60);
    OpenAnalysed({name});
    ASSERT_TRUE(QFile::remove(name));
    const Bitmap32 before = Thumb(0);

    window->Delete1Click();

    ASSERT_EQ(ErrorBoxes(), 1);
    EXPECT_TRUE(boxes.back().text.contains(name)) << boxes.back().text.toStdString();
    EXPECT_TRUE(SamePixels(Thumb(0), before));
}

TEST_F(TriageTest, RenamePutsBadInFrontOfTheNameAndFileNameFollows) {
    const QString name = Jpeg("img.jpg", 60, 60);
    OpenAnalysed({name});

    window->Rename1Click();

    const QString renamed = QString::fromStdString(folder.File("[bad] img.jpg"));
    EXPECT_TRUE(QFileInfo::exists(renamed));
    EXPECT_FALSE(QFileInfo::exists(name));
    EXPECT_EQ(window->PictureList()[0].FileName, renamed);
    EXPECT_EQ(window->ThumbListViewerGetCaption(0).right(3), QStringLiteral("jpg"));
    EXPECT_EQ(ErrorBoxes(), 0);

    window->Rename1Click();  // again: a second prefix
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(folder.File("[bad] [bad] img.jpg"))));
}

TEST_F(TriageTest, RenameNeverReplacesAnExistingFile) {
    const QString name = Jpeg("img.jpg", 60, 60);
    folder.Write("[bad] img.jpg", "an older file");
    OpenAnalysed({name});

    window->Rename1Click();

    ASSERT_EQ(ErrorBoxes(), 1);
    EXPECT_TRUE(boxes.back().text.contains(name));
    EXPECT_EQ(window->PictureList()[0].FileName, name);
    EXPECT_TRUE(QFileInfo::exists(name));
    EXPECT_EQ(folder.Read("[bad] img.jpg"), "an older file");
}

// The file of an analysed picture changes behind the program's back; Delete
// and Rename then refuse with a box naming it and change nothing at all.
TEST_F(TriageTest, CommandsOnAFileChangedBehindTheProgramsBackTouchNothing) {
    enum Command { kDelete, kRename };
    using Change = std::function<void(TempFolder&, const std::string&)>;
    const Change deleted = [](TempFolder& f, const std::string& n) { ::unlink(f.File(n).c_str()); };
    const Change renamed = [](TempFolder& f, const std::string& n) {
        ::rename(f.File(n).c_str(), f.File("moved " + n).c_str());
    };
    const Change byFolder = [](TempFolder& f, const std::string& n) {
        ::unlink(f.File(n).c_str());
        ::mkdir(f.File(n).c_str(), 0700);
        f.Write(n + "/inside.jpg", "kept");
    };
    struct Case {
        const char* label;
        Command command;
        Change change;
    } cases[] = {
        {"Delete of a file deleted meanwhile", kDelete, deleted},
        {"Rename of a file deleted meanwhile", kRename, deleted},
        {"Delete of a file renamed meanwhile", kDelete, renamed},
        {"Rename of a file renamed meanwhile", kRename, renamed},
        {"Delete of a file replaced by a folder", kDelete, byFolder},
        {"Rename of a file replaced by a folder", kRename, byFolder},
    };
    QStringList names;
    for (size_t i = 0; i < std::size(cases); ++i) names << Jpeg("p" + std::to_string(i) + ".jpg", 60, 45);
    OpenAnalysed(names);
    auto listing = [&] {
        return QDir(QString::fromStdString(folder.Path())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    };
    const QStringList before = listing();
    for (size_t i = 0; i < std::size(cases); ++i) cases[i].change(folder, "p" + std::to_string(i) + ".jpg");
    const QStringList changed = listing();
    ASSERT_NE(changed, before);

    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.label);
        window->ThumbListViewer->SelectSlot(i);
        ASSERT_EQ(window->SelectedPicture, i);
        const Bitmap32 thumb = Thumb(i);
        const size_t boxesBefore = boxes.size();
        if (c.command == kDelete)
            window->Delete1Click();
        else
            window->Rename1Click();
        ASSERT_EQ(boxes.size(), boxesBefore + 1);
        EXPECT_EQ(boxes.back().kind, ui::MessageKind::Error);
        EXPECT_TRUE(boxes.back().text.contains(names[i])) << boxes.back().text.toStdString();
        EXPECT_TRUE(SamePixels(Thumb(i), thumb));
        EXPECT_EQ(window->PictureList()[i].FileName, names[i]);
    }
    // Nothing was moved, renamed or put into the trash.
    EXPECT_EQ(listing(), changed);
    EXPECT_EQ(folder.Read("p4.jpg/inside.jpg"), "kept");
    EXPECT_EQ(folder.Read("p5.jpg/inside.jpg"), "kept");
}

// Delete and Rename on pictures still waiting for their analysis: the
// renamed one is analysed under its new name, the deleted one fails with a
// box that names it, and the run goes on.
TEST_F(TriageTest, CommandsOnWaitingPicturesAreFollowedByTheirAnalysis) {
    const QString held = Jpeg("held.jpg", 60, 45), renamed = Jpeg("renamed.jpg", 60, 45),
                  deleted = Jpeg("deleted.jpg", 60, 45), last = Jpeg("last.jpg", 60, 45);
    analysis.Hold(held);
    Open({held, renamed, deleted, last});
    ASSERT_TRUE(QTest::qWaitFor([&] { return analysis.Began(held) && Slots() == 4; }, kUiWait));

    window->ThumbListViewer->SelectSlot(1);
    window->Rename1Click();
    window->ThumbListViewer->SelectSlot(2);
    window->Delete1Click();
    ASSERT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
    analysis.Release(held);

    ASSERT_TRUE(WaitForState(3, kStateShown));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.empty(); }, kUiWait));
    const QString badName = QString::fromStdString(folder.File("[bad] renamed.jpg"));
    EXPECT_EQ(window->PictureList()[1].FileName, badName);
    EXPECT_EQ(State(1), kStateShown);
    EXPECT_TRUE(QFileInfo::exists(badName));
    EXPECT_EQ(State(2), kStateWorking);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.contains(deleted)) << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[0].text.contains(QString::fromUtf8("файл не найден"))) << boxes[0].text.toStdString();
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(folder.File("data/Trash/files/deleted.jpg"))));
}

// A command-line name in another encoding ("fête.jpg" in Latin-1): its text
// would name another file, so the commands go by its bytes.
TEST_F(TriageTest, ANameInAForeignEncodingIsRenamedByItsBytesAndNeverTrashedByItsText) {
    const std::string latin1 = folder.File("f\xE9te.jpg");
    WriteGeneratedJpeg(latin1, 60, 45);
    OpenWithBytes({QByteArray::fromStdString(latin1)});
    ASSERT_TRUE(WaitForState(0, kStateShown));
    window->ThumbListViewer->SelectSlot(0);

    window->Rename1Click();
    window->Rename1Click();
    const std::string twice = folder.File("[bad] [bad] f\xE9te.jpg");
    EXPECT_EQ(::access(twice.c_str(), F_OK), 0);
    EXPECT_EQ(window->PictureList()[0].SystemFileName, twice);
    EXPECT_EQ(window->PictureList()[0].FileName, QFile::decodeName(QByteArray::fromStdString(twice)));
    EXPECT_TRUE(boxes.empty());

    window->Delete1Click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.contains("UTF-8")) << boxes[0].text.toStdString();
    EXPECT_EQ(::access(twice.c_str(), F_OK), 0);
}

// Rename from the menu of a right click renames the picture under the
// pointer, not the one selected before.
TEST_F(TriageTest, TheMenuOfARightClickActsOnTheSlotUnderThePointer) {
    const QString first = Jpeg("landscape-01.jpg", 60, 45);
    const QString second = Jpeg("landscape-01-blur4.jpg", 60, 45);
    OpenAnalysed({first, second});
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    auto* strip = window->ThumbListViewer;
    auto centre = [&](int slot) { return strip->visualRect(strip->model()->index(slot, 0)).center(); };
    QTest::mouseClick(strip->viewport(), Qt::LeftButton, {}, centre(1));
    QTest::mouseClick(strip->viewport(), Qt::RightButton, {}, centre(0));
    strip->RenameAction()->trigger();
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(folder.File("[bad] landscape-01.jpg"))));
    EXPECT_TRUE(QFileInfo::exists(second));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(TriageTest, CommandsOnAnEmptyListDoNothing) {
    Open();
    window->Delete1Click();
    window->Rename1Click();
    EXPECT_TRUE(boxes.empty());
}

TEST_F(TriageTest, ADropAddsItsPicturesShowsTheNamesAndStartsTheWorkerOnce) {
    Open();
    QStringList names = {Jpeg("a.jpg", 60, 60), Jpeg("b.jpg", 60, 60), Jpeg("c.JPG", 60, 60)};
    folder.Write("notes.txt", "words");
    folder.Write("list.txt", "words");
    QStringList dropped = names;
    dropped.insert(1, QString::fromStdString(folder.File("notes.txt")));
    dropped << QString::fromStdString(folder.File("list.txt"));
    QSignalSpy runs(&window->Batch(), &BatchQueue::RunEnded);

    window->JvDragDropDrop(dropped);

    // One line that a window manager shows: the names in order, with a
    // separator that can be seen.
    EXPECT_EQ(window->windowTitle(), dropped.join(QStringLiteral(" | ")));
    ASSERT_EQ(window->PictureList().Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(window->PictureList()[i].FileName, names[i]);
        EXPECT_TRUE(WaitForState(i, kStateShown)) << i;
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return runs.size() >= 1; }, kUiWait));
    // A second run would have begun where the first one's end is handled.
    EXPECT_FALSE(window->Batch().Running());
    EXPECT_EQ(runs.size(), 1);
}

TEST_F(TriageTest, ADropAfterTheCloseRequestStartsNothing) {
    Open();
    StopRequested = true;
    window->JvDragDropDrop({Jpeg("a.jpg", 60, 60), Jpeg("b.jpg", 60, 60)});
    EXPECT_EQ(window->PictureList().Count(), 1);
    EXPECT_EQ(State(0), kStateWait);
}

// Two real processes: the second start hands its names to the first and
// ends with 0; the first analyses them (the training table shows it).
TEST(SecondStartTest, HandsItsNamesToTheRunningInstanceAndEndsWithZero) {
    TempFolder work, runtime, temp;
    WriteGeneratedJpeg(work.File("4 a.jpg"), 64, 48);
    WriteGeneratedJpeg(work.File("5 b.jpg"), 64, 48);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.Path()));
    environment.insert("XDG_CONFIG_DIRS", QString::fromStdString(runtime.Path()));
    environment.insert("TMPDIR", QString::fromStdString(temp.Path()));
    auto start = [&](QProcess& process, const QStringList& arguments) {
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(QString::fromStdString(work.Path()));
        process.start(QStringLiteral(ORLENTA_PROGRAM_PATH), arguments);
        return process.waitForStarted(30000);
    };
    QProcess first;
    ASSERT_TRUE(start(first, {}));
    const QString socket = QString::fromStdString(runtime.Path());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !QDir(socket).entryList(QDir::System).isEmpty(); }, 60000));

    QProcess second;
    ASSERT_TRUE(start(second, {"4 a.jpg", "5 b.jpg"}));
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);

    QProcess third;  // no names: only starts the worker
    ASSERT_TRUE(start(third, {}));
    ASSERT_TRUE(third.waitForFinished(60000));
    EXPECT_EQ(third.exitCode(), 0);

    const QString table = QString::fromStdString(work.File("Stat.txt"));
    auto rows = [&] {
        QFile file(table);
        if (!file.open(QIODevice::ReadOnly)) return QByteArray();
        return file.readAll();
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return rows().contains("|4.00|") && rows().contains("|5.00|"); }, 120000))
        << first.readAllStandardError().toStdString();
    first.terminate();
    ASSERT_TRUE(first.waitForFinished(60000));
    EXPECT_EQ(first.exitCode(), 0);
}

}  // namespace
}  // namespace orlenta::test
