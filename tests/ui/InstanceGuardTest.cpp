// The single-instance guard: the hand-over message (exact bytes, every
// prefix, malformed input), the resolution of relative names, and two guards
// in one process talking over a socket in the test's own folder, with
// clients that misbehave.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>
#include <csignal>
#include <cstring>
#include <string>

#include "common/TestFiles.h"
#include "ui/InstanceGuard.h"

namespace orlenta::ui {
namespace {

// The names are handed on after the connection's handlers have returned:
// they come while the event loop runs. True when Spy holds exactly N.
bool Arrive(QSignalSpy& spy, int n) {
    QTest::qWaitFor([&] { return spy.size() >= n; }, 5000);
    return spy.size() == n;
}

QByteArrayList Utf8(const QStringList& texts) {
    QByteArrayList bytes;
    for (const QString& text : texts) bytes << text.toUtf8();
    return bytes;
}

HandOver Texts(const QString& folder, const QStringList& arguments) {
    return HandOver{folder.toUtf8(), Utf8(arguments)};
}

// The names of the I-th CmdLineReceived, read as UTF-8.
QStringList Lines(const QSignalSpy& spy, int i) {
    QStringList texts;
    for (const QByteArray& bytes : spy[i][0].value<QByteArrayList>()) texts << QString::fromUtf8(bytes);
    return texts;
}

QByteArray Message(const QString& folder, const QStringList& arguments) {
    return EncodeHandOver(Texts(folder, arguments));
}

TEST(HandOverFormatTest, HasTheDocumentedBytes) {
    EXPECT_EQ(Message(QStringLiteral("/tmp"), {QStringLiteral("a.JPG"), QStringLiteral("фа")}),
              QByteArray("ORLENTA-HANDOVER 1\nF 4\n/tmp\nA 5\na.JPG\nA 4\nфа\nEND\n"));
    EXPECT_EQ(Message(QString(), {}), QByteArray("ORLENTA-HANDOVER 1\nF 0\n\nEND\n"));
}

TEST(HandOverFormatTest, CarriesAnyNameAndEveryProperPrefixIsIncomplete) {
    HandOver sent =
        Texts(QStringLiteral("/home/аня/фото 2007"),
              {QStringLiteral("a.JPG"), QString(), QStringLiteral("line\nbreak.JPG"), QStringLiteral("END\n"),
               QStringLiteral("A 3\nabc"), QStringLiteral("Снимок №1.JPG"), QStringLiteral(" spaced .JPG"),
               QStringLiteral("tab\tand\r.JPG"), QString::fromUtf8("камера 📷.JPG")});
    // Names that are not UTF-8 go as their bytes.
    sent.arguments << QByteArray("f\xE9te.JPG") << QByteArray("\xFF\xFE.JPG");
    sent.folder += "/\xC0\xC1";
    const QByteArray bytes = EncodeHandOver(sent);
    HandOver received;
    ASSERT_EQ(DecodeHandOver(bytes, received), DecodeStatus::Complete);
    EXPECT_EQ(received.folder, sent.folder);
    EXPECT_EQ(received.arguments, sent.arguments);
    for (qsizetype n = 0; n < bytes.size(); ++n)
        ASSERT_EQ(DecodeHandOver(bytes.first(n), received), DecodeStatus::Incomplete) << n;
}

TEST(HandOverFormatTest, RefusesMalformedMessages) {
    const char* cases[] = {
        "GET / HTTP/1.1\r\n\r\n",
        "ORLENTA-HANDOVER 2\nF 0\n\nEND\n",           // another version
        "ORLENTA-HANDOVER 1\nA 1\nx\nEND\n",          // no folder first
        "ORLENTA-HANDOVER 1\nF 0\n\nF 0\n\nEND\n",    // two folders
        "ORLENTA-HANDOVER 1\nF 0\n\nX 1\nx\nEND\n",   // unknown record
        "ORLENTA-HANDOVER 1\nF 0\n\nA 2\nx\nEND\n",   // payload shorter than said
        "ORLENTA-HANDOVER 1\nF 0\n\nA 1\nxy\nEND\n",  // longer than said
        "ORLENTA-HANDOVER 1\nF 0\n\nA +1\nx\nEND\n",
        "ORLENTA-HANDOVER 1\nF 0\n\nA -1\nx\nEND\n",
        "ORLENTA-HANDOVER 1\nF 0\n\nA  1\nx\nEND\n",
        "ORLENTA-HANDOVER 1\nF 0\n\nA \nEND\n",        // no length
        "ORLENTA-HANDOVER 1\nF 0\n\nA 00000001\nx\n",  // eight digits
        "ORLENTA-HANDOVER 1\nF 0\n\nA 9999999\n",      // beyond the size limit
        "ORLENTA-HANDOVER 1\nF 0\n\nEND\nA 1\nx\n",    // something after the end
        "ORLENTA-HANDOVER 1\nF 0\n\nEND\r\n",
        "orlenta-handover 1\n",
        "\0\0\0\0",
    };
    for (const char* text : cases) {
        HandOver received;
        EXPECT_EQ(DecodeHandOver(QByteArray(text, std::max<qsizetype>(std::strlen(text), 4)), received),
                  DecodeStatus::Malformed)
            << text;
    }
}

TEST(HandOverFormatTest, AcceptsUpToTenThousandArgumentsAndOneMegabyte) {
    HandOver received;
    EXPECT_EQ(DecodeHandOver(Message({}, QStringList(10000, QStringLiteral("x"))), received), DecodeStatus::Complete);
    EXPECT_EQ(received.arguments.size(), 10000);
    EXPECT_EQ(DecodeHandOver(Message({}, QStringList(10001, QStringLiteral("x"))), received), DecodeStatus::Malformed);

    // Header 19 + folder record 5 + end 4 = 28 bytes; one argument of n bytes
    // takes n + 11 bytes ("A " + 7 digits + two line ends).
    const qsizetype fits = kMaxHandOverBytes - 28 - 11;
    EXPECT_EQ(DecodeHandOver(Message({}, {QString(fits, u'y')}), received), DecodeStatus::Complete);
    EXPECT_EQ(DecodeHandOver(Message({}, {QString(fits + 1, u'y')}), received), DecodeStatus::Malformed);
}

TEST(ResolveArgumentsTest, RelativeNamesFollowTheSendersFolderOnlyWhenItDiffers) {
    test::TempFolder folder;
    const QString here = QString::fromStdString(folder.Path());
    struct Case {
        QString senderFolder;
        QString argument;
        QString expected;
    };
    const Case cases[] = {
        {here, "3 sharp.JPG", "3 sharp.JPG"},
        {here + "/", "sub/x.JPG", "sub/x.JPG"},
        {here + "/.", "../x.JPG", "../x.JPG"},
        {"/elsewhere", "3 sharp.JPG", "/elsewhere/3 sharp.JPG"},
        {"/elsewhere", "../x.JPG", "/elsewhere/../x.JPG"},
        {"/elsewhere/", "x.JPG", "/elsewhere/x.JPG"},
        {"/elsewhere", "/abs/x.JPG", "/abs/x.JPG"},
        {"/elsewhere", "", ""},
        {"", "x.JPG", "x.JPG"},  // no folder sent: as typed
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveArguments(Texts(c.senderFolder, {c.argument}), here.toUtf8()), Utf8({c.expected}))
            << c.senderFolder.toStdString() << " + " << c.argument.toStdString();
}

// Every socket in its own temporary folder, so that tests never meet the
// user's running program or each other.
class InstanceGuardTest : public ::testing::Test {
protected:
    QString SocketPath() const { return QString::fromStdString(folder_.File("guard")); }

    // Sends raw bytes and returns what the listener answered before it
    // closed the connection (the event loop runs meanwhile).
    QByteArray RawExchange(const QByteArray& bytes, int timeoutMs = 3000) {
        QLocalSocket socket;
        socket.connectToServer(SocketPath());
        if (!socket.waitForConnected(1000)) return "no connection";
        socket.write(bytes);
        QByteArray answer;
        const bool closed = QTest::qWaitFor(
            [&] {
                answer += socket.readAll();
                return socket.state() == QLocalSocket::UnconnectedState;
            },
            timeoutMs);
        answer += socket.readAll();
        return closed ? answer : "still connected after " + answer;
    }

    test::TempFolder folder_;
};

TEST_F(InstanceGuardTest, PrimaryAndSecondaryExchangeNames) {
    InstanceGuard primary(SocketPath());
    ASSERT_TRUE(primary.TryBecomePrimary());
    EXPECT_TRUE(primary.IsPrimary());
    // Only the owner may connect.
    EXPECT_EQ(QFileInfo(SocketPath()).permissions() &
                  (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              0);
    QSignalSpy lines(&primary, &InstanceGuard::CmdLineReceived);
    QSignalSpy activate(&primary, &InstanceGuard::ActivateRequested);

    InstanceGuard secondary(SocketPath());
    EXPECT_FALSE(secondary.TryBecomePrimary());
    EXPECT_FALSE(secondary.IsPrimary());
    const QStringList names{QStringLiteral("1 soft.JPG"), QStringLiteral("Снимок\nс переводом строки.JPG")};
    ASSERT_TRUE(secondary.SendToPrimary(Utf8(names)));
    ASSERT_TRUE(Arrive(lines, 1));
    EXPECT_EQ(Lines(lines, 0), names);
    EXPECT_TRUE(Arrive(activate, 1));

    // A start without arguments still brings the window forward.
    ASSERT_TRUE(secondary.SendToPrimary({}));
    ASSERT_TRUE(Arrive(lines, 2));
    EXPECT_EQ(Lines(lines, 1), QStringList());
    EXPECT_TRUE(Arrive(activate, 2));
}

TEST_F(InstanceGuardTest, ASocketFileLeftByACrashIsReplaced) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, SocketPath().toUtf8().constData(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);  // the file stays, nobody listens
    ASSERT_TRUE(QFileInfo(SocketPath()).exists());

    InstanceGuard primary(SocketPath());
    ASSERT_TRUE(primary.TryBecomePrimary());
    QSignalSpy lines(&primary, &InstanceGuard::CmdLineReceived);
    InstanceGuard secondary(SocketPath());
    EXPECT_FALSE(secondary.TryBecomePrimary());
    EXPECT_TRUE(secondary.SendToPrimary({"x.JPG"}));
    EXPECT_TRUE(Arrive(lines, 1));
}

TEST_F(InstanceGuardTest, MalformedAndOversizedMessagesAreRefusedAndThePrimaryGoesOn) {
    InstanceGuard primary(SocketPath());
    ASSERT_TRUE(primary.TryBecomePrimary());
    QSignalSpy lines(&primary, &InstanceGuard::CmdLineReceived);

    // Sized from the literal: it holds NUL bytes, so strlen would stop early.
    static constexpr char kGarbage[] = "\x16\x03\x01 garbage\n\0\0\xFF";
    EXPECT_EQ(RawExchange(QByteArray(kGarbage, sizeof kGarbage - 1)), "ERR\n");
    EXPECT_EQ(RawExchange("ORLENTA-HANDOVER 1\nF 0\n\nA 1\nxy\nEND\n"), "ERR\n");

    // Past one megabyte without an end: cut off without an answer.
    QByteArray flood = "ORLENTA-HANDOVER 1\nF 0\n\n";
    const QByteArray record = "A 1000\n" + QByteArray(1000, 'z') + "\n";
    while (flood.size() <= kMaxHandOverBytes + record.size()) flood += record;
    EXPECT_NE(RawExchange(flood), "OK\n");  // its "ERR" may be lost with the rest
    EXPECT_EQ(lines.size(), 0);

    // Too many arguments are refused by the sender already.
    InstanceGuard secondary(SocketPath());
    EXPECT_FALSE(secondary.SendToPrimary(QByteArrayList(kMaxHandOverArguments + 1, "x")));
    EXPECT_EQ(lines.size(), 0);

    EXPECT_TRUE(secondary.SendToPrimary({"after.JPG"}));
    ASSERT_TRUE(Arrive(lines, 1));
    EXPECT_EQ(Lines(lines, 0), QStringList{QStringLiteral("after.JPG")});
}

TEST_F(InstanceGuardTest, ASilentClientBlocksNobodyAndIsDroppedInTime) {
    InstanceGuard primary(SocketPath());
    primary.SetTimeouts(1000, 3000, 300);
    ASSERT_TRUE(primary.TryBecomePrimary());
    QSignalSpy lines(&primary, &InstanceGuard::CmdLineReceived);

    QLocalSocket silent;
    silent.connectToServer(SocketPath());
    ASSERT_TRUE(silent.waitForConnected(1000));
    silent.write("ORLENTA-HAND");  // and then nothing more

    InstanceGuard secondary(SocketPath());
    EXPECT_TRUE(secondary.SendToPrimary({"x.JPG"}));
    EXPECT_TRUE(Arrive(lines, 1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return silent.state() == QLocalSocket::UnconnectedState; }, 5000));
    EXPECT_EQ(lines.size(), 1);
}

TEST_F(InstanceGuardTest, RelativeNamesFromAnotherFolderArriveAbsolute) {
    InstanceGuard primary(SocketPath());
    ASSERT_TRUE(primary.TryBecomePrimary());
    QSignalSpy lines(&primary, &InstanceGuard::CmdLineReceived);
    const QString elsewhere = QString::fromStdString(folder_.File("elsewhere"));
    EXPECT_EQ(RawExchange(Message(elsewhere, {QStringLiteral("4 x.JPG"), QStringLiteral("/abs/y.JPG")})), "OK\n");
    ASSERT_TRUE(Arrive(lines, 1));
    EXPECT_EQ(Lines(lines, 0), (QStringList{elsewhere + "/4 x.JPG", QStringLiteral("/abs/y.JPG")}));
}

TEST_F(InstanceGuardTest, ClaimOrHandOverTellsMainWhatToDo) {
    InstanceGuard first(SocketPath());
    ASSERT_EQ(ClaimOrHandOver(first, {}), StartRole::Primary);
    QSignalSpy lines(&first, &InstanceGuard::CmdLineReceived);
    InstanceGuard second(SocketPath());
    EXPECT_EQ(ClaimOrHandOver(second, {"a.JPG", "b.JPG"}), StartRole::HandedOver);
    ASSERT_TRUE(Arrive(lines, 1));
    EXPECT_EQ(Lines(lines, 0), (QStringList{QStringLiteral("a.JPG"), QStringLiteral("b.JPG")}));
}

// A running instance that does not take the names: the new start must not
// go on with a window of its own (two would append to one training table).
// Only with no instance at all and no socket to listen on does it go alone.
TEST_F(InstanceGuardTest, AListenerThatNeverAnswersIsAFailedHandOverNotASecondWindow) {
    QLocalServer hung;  // accepts connections (the system does) and reads nothing
    hung.setSocketOptions(QLocalServer::UserAccessOption);
    ASSERT_TRUE(hung.listen(SocketPath()));
    InstanceGuard second(SocketPath());
    second.SetTimeouts(1000, 300, 300);
    EXPECT_EQ(ClaimOrHandOver(second, {"a.JPG"}), StartRole::HandOverFailed);

    InstanceGuard nowhere(QString::fromStdString(folder_.File("no such folder/guard")));
    EXPECT_EQ(ClaimOrHandOver(nowhere, {"a.JPG"}), StartRole::Alone);
}

// Another user is simulated by a child process that gives up root. It runs
// only system calls, never Qt, after the fork.
class OtherUserTest : public InstanceGuardTest {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
        ::chmod(folder_.Path().c_str(), 0777);
    }

    static int ConnectAs(uid_t uid, const std::string& path) {
        if (::setgid(65534) != 0 || ::setuid(uid) != 0) return -1;
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return -1;
        return fd;
    }

    // Waits for the child while the event loop runs; its exit code.
    static int Join(pid_t child) {
        int status = -1;
        if (!QTest::qWaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 10000)) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1;
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(OtherUserTest, HisNamesAreNotTaken) {
    InstanceGuard primary(SocketPath());
    ASSERT_TRUE(primary.TryBecomePrimary());
    ::chmod(SocketPath().toUtf8().constData(), 0777);  // past the file's own guard
    QSignalSpy lines(&primary, &InstanceGuard::CmdLineReceived);
    const QByteArray message = Message(QStringLiteral("/"), {QStringLiteral("/x.JPG")});
    const std::string path = SocketPath().toStdString();

    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(10);
        const int fd = ConnectAs(65534, path);
        if (fd < 0) ::_exit(2);
        if (::send(fd, message.constData(), message.size(), MSG_NOSIGNAL) != message.size()) ::_exit(0);
        char answer[4] = {};
        const ssize_t n = ::read(fd, answer, 3);
        ::_exit(n == 3 && std::memcmp(answer, "OK\n", 3) == 0 ? 1 : 0);
    }
    EXPECT_EQ(Join(child), 0) << "1: the guard took names from another user; 2: no connection";
    EXPECT_EQ(lines.size(), 0);
}

TEST_F(OtherUserTest, NamesAreNotHandedToHisSocket) {
    const std::string path = SocketPath().toStdString();
    int listening[2];
    ASSERT_EQ(::pipe(listening), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(10);
        ::close(listening[0]);
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ::_exit(2);
        ::chmod(path.c_str(), 0777);
        if (::listen(fd, 4) != 0) ::_exit(2);
        // The socket is ready: the parent may connect.
        if (::write(listening[1], "L", 1) != 1) ::_exit(2);
        ::close(listening[1]);
        // Two connections: the victim's, then the test's empty one that
        // lets this loop end. Any byte means names were sent.
        for (int i = 0; i < 2; ++i) {
            const int client = ::accept(fd, nullptr, nullptr);
            char byte = 0;
            if (::read(client, &byte, 1) > 0) ::_exit(1);
            ::close(client);
        }
        ::_exit(0);
    }
    ::close(listening[1]);
    InstanceGuard victim(path.c_str());
    // The child says when its socket listens (or closes the pipe when it
    // could not make one).
    pollfd ready{listening[0], POLLIN, 0};
    char listened = 0;
    const bool told = ::poll(&ready, 1, 10000) == 1 && ::read(listening[0], &listened, 1) == 1;
    ::close(listening[0]);
    ASSERT_TRUE(told) << "the other user's socket was not made";
    EXPECT_FALSE(victim.SendToPrimary({"/secret/x.JPG"}));
    // Let the child see the second connection close.
    QLocalSocket last;
    last.connectToServer(SocketPath());
    last.waitForConnected(1000);
    last.abort();
    EXPECT_EQ(Join(child), 0) << "1: names were written to another user's socket; 2: setup failed";
}

}  // namespace
}  // namespace orlenta::ui
