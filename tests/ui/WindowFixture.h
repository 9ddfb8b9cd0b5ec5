#pragma once
// A real main window over the real analysis, for tests that drive it: every
// message box is answered and recorded, and pictures can be held before
// their analysis until the test lets them go.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "batch/AnalysePicture.h"
#include "common/JpegFixtures.h"
#include "common/NameGate.h"
#include "common/ScopedEnvironment.h"
#include "common/TestFiles.h"
#include "ui/Messages.h"
#include "ui/PictureView.h"
#include "ui/ThumbStrip.h"
#include "ui/Unit2.h"

namespace orlenta::test {

constexpr int kUiWait = 60000;

// The real analysis, except that a picture whose name is held waits before it
// until it is released.
class HeldAnalysis : public NameGate {
public:
    void operator()(TSharpPic& picture) {
        Pass(picture.FileName);
        AnalysePicture(picture);
    }
};

struct Box {
    ui::MessageKind kind;
    QString text;
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        StopRequested = false;
        ui::SetMessageHandler([this](ui::MessageKind kind, const QString& text, QMessageBox::StandardButtons) {
            boxes.push_back({kind, text});
            return QMessageBox::Ok;
        });
    }
    void TearDown() override {
        analysis.ReleaseAll();
        window.reset();
        ui::SetMessageHandler({});
        StopRequested = false;
    }

    // A window whose worker runs the held analysis.
    ui::TTntForm2& Open(const QStringList& arguments = {}) {
        QByteArrayList bytes;
        for (const QString& argument : arguments) bytes << QFile::encodeName(argument);
        return OpenWithBytes(bytes);
    }
    ui::TTntForm2& OpenWithBytes(const QByteArrayList& arguments) {
        window = std::make_unique<ui::TTntForm2>(arguments, [this](TSharpPic& picture) { analysis(picture); });
        return *window;
    }
    // A JPEG file of Width x Height in the test's folder; its path.
    QString Jpeg(const std::string& name, int width, int height) {
        WriteGeneratedJpeg(folder.File(name), width, height);
        return QString::fromStdString(folder.File(name));
    }
    // A shown, active window with the pictures analysed and slot 0 selected
    // and in the main view.
    void OpenShown(const QStringList& names) {
        Open(names);
        for (int i = 0; i < names.size(); ++i) ASSERT_TRUE(WaitForState(i, kStateShown)) << i;
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        window->ThumbListViewer->SelectSlot(0);
        ASSERT_FALSE(window->ImgViewMain->Picture().isNull());
    }
    int Slots() const { return window->ThumbListViewer->Model()->SlotCount(); }
    QImage Slot(int index) const {
        return window->ThumbListViewer->Model()->SlotPixmap(index).toImage().convertToFormat(QImage::Format_ARGB32);
    }
    std::string State(int index) const { return std::string(window->PictureList()[index].State.Get()); }
    bool WaitForState(int index, std::string_view state) {
        return QTest::qWaitFor(
            [&] { return index < window->PictureList().Count() && window->PictureList()[index].State == state; },
            kUiWait);
    }

    TempFolder folder;
    HeldAnalysis analysis;
    std::unique_ptr<ui::TTntForm2> window;
    std::vector<Box> boxes;
};

// A window test whose home, and with it the waste basket, lies in the test's
// own folder (on the same file system as the pictures).
class HomeInFolderWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        home_.Set("HOME", folder.Path());
        home_.Set("XDG_DATA_HOME", folder.File("data"));
    }

private:
    // Put back after the window has closed (members go after TearDown).
    ScopedEnvironment home_;
};

}  // namespace orlenta::test
