// A later start of the real program hands its names to a window in this
// process, whose boxes are real and answered as a person answers them.
#include <gtest/gtest.h>

#include <unistd.h>
#include <QDir>
#include <QLocalServer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>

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
        window = std::make_unique<ui::TTntForm2>(QByteArrayList{}, analysis.Job());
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

TEST_F(SecondStartWindowTest, NamesBeyondTheLimitGetOneBoxThatNamesThemAll) {
    OpenListening();
    FillBatch();
    QProcess second;
    BoxAnswerer answerer([&] { return Ended(second) && guard->OpenConnections() == 0; });
    const QStringList names{"a.JPG", "b.JPG", "c.JPG", "d.JPG", "notes.txt"};
    Start(second, names);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Ended(second) && answerer.Texts().size() == 1; }, kUiWait));
    // Another box would have come by now: the names were all handed on at once.
    QCoreApplication::processEvents();
    EXPECT_TRUE(BoxAnswerer::NoneOpen());
    ASSERT_EQ(answerer.Texts().size(), 1u);
    for (const QString& name : names)
        EXPECT_TRUE(answerer.Texts()[0].contains(name)) << answerer.Texts()[0].toStdString();
    EXPECT_EQ(window->PictureList().Count(), 52);
}

// Failures that come while the failure box is open join it; the worker goes
// on meanwhile (the box is answered only once it is through).
TEST_F(SecondStartWindowTest, FailuresWhileTheBoxIsOpenJoinItAndTheWorkerNeverWaits) {
    window = std::make_unique<ui::TTntForm2>(QByteArrayList{}, analysis.Job());
    QStringList names;
    for (int i = 0; i < 4; ++i) names << QString::fromStdString(work.File("gone" + std::to_string(i) + ".jpg"));
    BoxAnswerer answerer([&] { return window->Batch().BatchDone() == 4 && !window->Batch().Running(); });
    for (const QString& name : names) window->AddPicture(name);
    window->StartWorker();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answerer.Texts().size() == 1 && BoxAnswerer::NoneOpen(); }, kUiWait));
    QCoreApplication::processEvents();
    EXPECT_TRUE(BoxAnswerer::NoneOpen());
    ASSERT_EQ(answerer.Texts().size(), 1u);
    for (const QString& name : names)
        EXPECT_TRUE(answerer.Texts()[0].contains(name)) << answerer.Texts()[0].toStdString();
}

// The running instance accepts the connection and never answers: the later
// start says so and ends with a status that is not 0, and opens no window.
TEST_F(SecondStartWindowTest, AHandOverThatFailsIsReportedAndOpensNoSecondWindow) {
    QLocalServer hung;
    hung.setSocketOptions(QLocalServer::UserAccessOption);
    ASSERT_TRUE(hung.listen(SocketPath()));
    QProcess second;
    Start(second, {"lost.JPG"});
    const bool ended = second.waitForFinished(30000);
    if (!ended) second.kill();
    ASSERT_TRUE(ended) << "it went on with a window of its own";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(second.exitCode(), 0);
    const QString said = QString::fromUtf8(second.readAllStandardError());
    EXPECT_TRUE(said.contains("lost.JPG")) << said.toStdString();
}

TEST_F(SecondStartWindowTest, ALaterStartKeepsTheWindowMaximised) {
    OpenListening();
    window->showMaximized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isMaximized(); }, kUiWait));
    QSignalSpy activations(guard.get(), &ui::InstanceGuard::ActivateRequested);
    QProcess second;
    Start(second, {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return Ended(second) && activations.size() == 1; }, kUiWait));
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->isMaximized());
    EXPECT_TRUE(window->isVisible());
}

// "fête.JPG" in Latin-1: not text in the system's encoding, so only its
// bytes name it. A shell hands the bytes to the later start unchanged.
TEST_F(SecondStartWindowTest, ANameThatIsNotUtf8ArrivesByItsBytes) {
    OpenListening();
    const std::string latin1 = work.File("f\xE9te.JPG");
    WriteGeneratedJpeg(latin1, 64, 48);
    BoxAnswerer answerer;
    QProcess second;
    second.setProcessEnvironment(environment_);
    second.setWorkingDirectory(QString::fromStdString(work.Path()));
    second.start("/bin/sh", {"-c", "exec \"$0\" \"$(printf 'f\\351te.JPG')\"", QStringLiteral(ORLENTA_PROGRAM_PATH)});
    ASSERT_TRUE(second.waitForStarted(30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Ended(second) && window->PictureList().Count() == 1; }, kUiWait));
    EXPECT_EQ(second.exitCode(), 0);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window->PictureList()[0].State == kStateShown || !answerer.Texts().empty(); }, kUiWait));
    EXPECT_EQ(window->PictureList()[0].SystemFileName, latin1);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.Texts()[0].toStdString();
}

}  // namespace
}  // namespace orlenta::test
