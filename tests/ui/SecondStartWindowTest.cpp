// A later start of the real program hands its names to a window in this
// process, whose boxes are real and answered as a person answers them.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <unistd.h>

#include "ui/BoxAnswerer.h"
#include "ui/InstanceGuard.h"
#include "ui/SecondStart.h"
#include "ui/WindowFixture.h"

namespace orlenta::test {
namespace {

class SecondStartWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        StopRequested = false;
        ui::SetMessageHandler({});  // the real boxes
        environment_.insert("QT_QPA_PLATFORM", "offscreen");
        environment_.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime_.Path()));
        environment_.insert("XDG_CONFIG_DIRS", QString::fromStdString(runtime_.Path()));
        environment_.insert("TMPDIR", QString::fromStdString(temp_.Path()));
    }
    void TearDown() override {
        analysis.ReleaseAll();
        window.reset();
        StopRequested = false;
    }

    // The window of this process, listening where the program looks for it.
    ui::TTntForm2& OpenListening() {
        window = std::make_unique<ui::TTntForm2>(QByteArrayList{}, [this](TSharpPic& p) { analysis(p); });
        guard = std::make_unique<ui::InstanceGuard>(SocketPath());
        EXPECT_TRUE(guard->TryBecomePrimary());
        ui::AcceptSecondStarts(*guard, *window);
        return *window;
    }
    void Start(QProcess& process, const QStringList& arguments) {
        process.setProcessEnvironment(environment_);
        process.setWorkingDirectory(QString::fromStdString(work.Path()));
        process.start(QStringLiteral(ORLENTA_PROGRAM_PATH), arguments);
        ASSERT_TRUE(process.waitForStarted(30000));
    }
    bool Ended(QProcess& process) { return process.state() == QProcess::NotRunning; }
    QString SocketPath() const {
        return QString::fromStdString(runtime_.File("orlenta-" + std::to_string(::getuid())));
    }
    // A batch of 52 pictures whose worker waits at the first.
    void FillBatch() {
        const QString first = QString::fromStdString(work.File("p0.JPG"));
        analysis.Hold(first);
        for (int i = 0; i < 52; ++i)
            window->AddPicture(QString::fromStdString(work.File("p" + std::to_string(i) + ".JPG")));
        window->StartWorker();
        ASSERT_TRUE(QTest::qWaitFor([&] { return analysis.Began(first); }, kUiWait));
    }

    TempFolder work;
    HeldAnalysis analysis;
    std::unique_ptr<ui::TTntForm2> window;
    std::unique_ptr<ui::InstanceGuard> guard;

    TempFolder runtime_, temp_;
    QProcessEnvironment environment_ = QProcessEnvironment::systemEnvironment();
};

// The box is answered only after the later start has ended and its
// connection is gone: a window that showed it from inside the socket's read
// handler then returns into a deleted socket.
TEST_F(SecondStartWindowTest, AHandOverToAFullBatchGetsItsBoxAndTheWindowLivesOn) {
    ui::TTntForm2& w = OpenListening();
    FillBatch();

    QProcess second;
    BoxAnswerer answerer([&] { return Ended(second) && guard->OpenConnections() == 0; });
    Start(second, {"one.JPG"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return answerer.Texts().size() == 1 && BoxAnswerer::NoneOpen(); }, kUiWait));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(answerer.Texts()[0].startsWith(QString::fromUtf8("Максимальное число картинок достигнуто")))
        << answerer.Texts()[0].toStdString();
    EXPECT_EQ(w.PictureList().Count(), 52);

    // The window still takes the next start.
    QProcess third;
    Start(third, {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return Ended(third); }, kUiWait));
    EXPECT_EQ(third.exitCode(), 0);
    EXPECT_EQ(answerer.Texts().size(), 1u);
}

}  // namespace
}  // namespace orlenta::test
