// The update check: the information file's format, version order, the
// settings, and whole checks against a tiny HTTP server on 127.0.0.1 that
// each test starts, with the user's answers given by a message handler.
#include <gtest/gtest.h>

#include <QHostAddress>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <optional>
#include <utility>
#include <vector>

#include "BuildSettings.h"
#include "common/ScopedEnvironment.h"
#include "ui/Messages.h"
#include "ui/UpdateChecker.h"

namespace orlenta::ui {
namespace {

using Outcome = UpdateChecker::Outcome;

TEST(UpdateInfoTest, ReadsTheThreeKeys) {
    struct Case {
        QByteArray text;
        QString version;
        QDate date;
        QString message;
    };
    const Case cases[] = {
        {"Version=0.3\n", "0.3", QDate(), QString()},
        {"Version=0.3", "0.3", QDate(), QString()},
        {"Version=1.20.300.4000\r\nDate=12/01/2007\r\nMessage=Исправлены ошибки.\r\n", "1.20.300.4000",
         QDate(2007, 12, 1), "Исправлены ошибки."},
        {"\xEF\xBB\xBF# Orlenta\n\nMessage=a = b\nDate=02/29/2008\nVersion=99999\n", "99999", QDate(2008, 2, 29),
         "a = b"},
        {"Version=0.3\nMessage=\n", "0.3", QDate(), ""},
    };
    for (const Case& c : cases) {
        const std::optional<UpdateInfo> info = ParseUpdateInfo(c.text);
        ASSERT_TRUE(info.has_value()) << c.text.toStdString();
        EXPECT_EQ(info->version, c.version);
        EXPECT_EQ(info->date, c.date);
        EXPECT_EQ(info->message, c.message);
    }
}

TEST(UpdateInfoTest, RefusesAnythingElse) {
    const QByteArray cases[] = {
        "",
        "# only a comment\n",
        "Date=12/01/2007\n",           // no version
        "Version=0.3\nVersion=0.4\n",  // twice
        "Version=0.3\nDate=12/01/2007\nDate=12/01/2007\n",
        "Version=0.3\nMessage=a\nMessage=b\n",
        "Version=0.3\nUrl=http://x/\n",  // unknown key
        "version=0.3\n",
        "Version = 0.3\n",
        " Version=0.3\n",
        "Version=0.3 \n",
        "Version=v0.3\n",
        "Version=0.3a\n",
        "Version=.3\n",
        "Version=3.\n",
        "Version=1..2\n",
        "Version=\n",
        "Version=1.2.3.4.5\n",
        "Version=123456\n",
        "Version=-1\n",
        "Version=\xD9\xA1.\xD9\xA2\n",  // Arabic-Indic digits
        "Version=0.3\nDate=13/01/2007\n",
        "Version=0.3\nDate=02/30/2007\n",
        "Version=0.3\nDate=2/3/2007\n",
        "Version=0.3\nDate=2007-12-01\n",
        "Version=0.3\nMessage=a\tb\n",  // control character
        "Version=0.3\nMessage=a\rb\n",
        "Version=0.3\nMessage=<b>Bold</b>\n",
        "Version=0.3\nThis line has no equals sign\n",
        "Version=0.3\n=x\n",
        QByteArray("Version=0.3\n\0\n", 14),
        "Version=0.3\nMessage=\xC3\x28\n",  // not UTF-8
        "<!DOCTYPE html>\n<html><body>Version=0.3</body></html>\n",
    };
    for (const QByteArray& text : cases) EXPECT_FALSE(ParseUpdateInfo(text).has_value()) << text.toStdString();
    EXPECT_TRUE(ParseUpdateInfo("Version=0.3\nMessage=" + QByteArray(500, 'm')).has_value());
    EXPECT_FALSE(ParseUpdateInfo("Version=0.3\nMessage=" + QByteArray(501, 'm')).has_value());
}

TEST(UpdateInfoTest, VersionsCompareNumberByNumberAndTheDateBreaksATie) {
    struct Case {
        const char* offered;
        QDate date;
        bool newer;
    };
    const QDate ours(2007, 10, 19);
    const Case cases[] = {
        {"0.3", QDate(), true},
        {"0.2", QDate(), false},
        {"0.2.0", QDate(), false},
        {"0.1.9", QDate(), false},
        {"0.10", QDate(), true},
        {"1", QDate(), true},
        {"0.2.0.1", QDate(), true},
        {"0.2", QDate(2007, 10, 20), true},
        {"0.2", QDate(2007, 10, 19), false},
        {"0.2", QDate(2008, 1, 1), true},
        {"0.1", QDate(2099, 1, 1), false},
        {"00.02", QDate(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsNewer(UpdateInfo{c.offered, c.date, {}}, QStringLiteral("0.2"), ours), c.newer) << c.offered;
    EXPECT_EQ(CompareVersions(QStringLiteral("0.9"), QStringLiteral("0.10")), -1);
    EXPECT_EQ(CompareVersions(QStringLiteral("2.0"), QStringLiteral("2")), 0);
    EXPECT_EQ(CompareVersions(QStringLiteral("2.0.1"), QStringLiteral("2")), 1);
}

TEST(UpdateSettingsTest, TheProgramsOwnValuesAndTheAddressesOfTheBuild) {
    test::ScopedEnvironment environment;
    environment.Unset("ORLENTA_UPDATE_URL");
    environment.Unset("ORLENTA_RELEASES_URL");
    const UpdateSettings defaults = DefaultUpdateSettings();
    EXPECT_EQ(defaults.infoUrl, QUrl(QString::fromLatin1(build::kUpdateUrl)));
    EXPECT_EQ(defaults.releasesPage, QUrl(QString::fromLatin1(build::kReleasesUrl)));
    EXPECT_EQ(defaults.version, QStringLiteral("0.2"));
    EXPECT_EQ(defaults.date, QStringLiteral("10/19/2007"));
    EXPECT_EQ(defaults.upgradeMessage, QStringLiteral("Alpha version"));
}

TEST(UpdateSettingsTest, TheEnvironmentReplacesTheBuildsAddressesEvenWithNothing) {
    test::ScopedEnvironment environment;
    environment.Set("ORLENTA_UPDATE_URL", "http://127.0.0.1:8080/a/b/new.nfo?x=1#top");
    environment.Set("ORLENTA_RELEASES_URL", "https://example.org/orlenta/news");
    const UpdateSettings fromEnvironment = DefaultUpdateSettings();
    EXPECT_EQ(fromEnvironment.infoUrl, QUrl(QStringLiteral("http://127.0.0.1:8080/a/b/new.nfo?x=1#top")));
    EXPECT_EQ(fromEnvironment.upgradePage, QUrl(QStringLiteral("http://127.0.0.1:8080/a/b/")));
    EXPECT_EQ(fromEnvironment.releasesPage, QUrl(QStringLiteral("https://example.org/orlenta/news")));

    environment.Set("ORLENTA_UPDATE_URL", "");
    environment.Set("ORLENTA_RELEASES_URL", "");
    const UpdateSettings none = DefaultUpdateSettings();
    EXPECT_TRUE(none.infoUrl.isEmpty());
    EXPECT_TRUE(none.upgradePage.isEmpty());
    EXPECT_TRUE(none.releasesPage.isEmpty());
}

QByteArray HttpAnswer(int status, const QByteArray& reason, const QByteArray& body, const QByteArray& headers = {}) {
    return "HTTP/1.1 " + QByteArray::number(status) + " " + reason +
           "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n" + headers + "\r\n" +
           body;
}

// Answers every request with the same bytes and closes, or (silent) reads
// the requests and never answers.
class TinyHttpServer : public QObject {
public:
    explicit TinyHttpServer(QByteArray answer, bool silent = false) : answer_(std::move(answer)), silent_(silent) {
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) Serve(socket);
        });
        server_.listen(QHostAddress::LocalHost, 0);
    }
    QUrl Url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/download/new.nfo").arg(server_.serverPort())); }
    int Requests() const { return requests_; }

private:
    void Serve(QTcpSocket* socket) {
        auto request = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, request] {
            *request += socket->readAll();
            if (!request->contains("\r\n\r\n")) return;
            request->clear();
            ++requests_;
            if (silent_) return;
            socket->write(answer_);
            socket->disconnectFromHost();
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    QTcpServer server_;
    QByteArray answer_;
    bool silent_;
    int requests_ = 0;
};

struct Shown {
    MessageKind kind;
    QString text;
};

class UpdateCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetMessageHandler([this](MessageKind kind, const QString& text, QMessageBox::StandardButtons) {
            shown_.push_back({kind, text});
            return answer_;
        });
    }
    void TearDown() override { SetMessageHandler({}); }

    UpdateSettings SettingsFor(const QUrl& url, int timeoutMs = 10000) const {
        UpdateSettings settings = DefaultUpdateSettings();
        settings.infoUrl = url;
        settings.upgradePage = FolderOf(url);
        settings.timeoutMs = timeoutMs;
        return settings;
    }

    // One whole check; the outcome of its single Finished.
    std::optional<Outcome> Check(UpdateChecker& checker) {
        checker.SetPageOpener([this](const QUrl& url) {
            opened_.push_back(url);
            return true;
        });
        QSignalSpy finished(&checker, &UpdateChecker::Finished);
        checker.StartCheck();
        if (!finished.wait(20000)) return std::nullopt;
        EXPECT_FALSE(checker.Running());
        QTest::qWait(50);
        EXPECT_EQ(finished.size(), 1);
        return finished[0][0].value<Outcome>();
    }

    std::optional<Outcome> Check(const QByteArray& answer) {
        TinyHttpServer server(answer);
        UpdateChecker checker(SettingsFor(server.Url()));
        return Check(checker);
    }

    QMessageBox::StandardButton answer_ = QMessageBox::No;
    std::vector<Shown> shown_;
    std::vector<QUrl> opened_;
};

TEST_F(UpdateCheckTest, ANewerVersionIsOfferedAndThePageOpensOnlyOnYes) {
    const QByteArray newer = HttpAnswer(200, "OK", "Version=0.3\nDate=12/01/2007\nMessage=Исправлены ошибки.\n");
    EXPECT_EQ(Check(newer), Outcome::NewerDeclined);
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].kind, MessageKind::Question);
    EXPECT_EQ(shown_[0].text, QStringLiteral("Доступна новая версия 0.3 от 12/01/2007.\n\nИсправлены ошибки.\n\n"
                                             "Открыть страницу загрузки?"));
    EXPECT_TRUE(opened_.empty());

    answer_ = QMessageBox::Yes;
    TinyHttpServer server(HttpAnswer(200, "OK", "Version=0.3\n"));
    UpdateChecker checker(SettingsFor(server.Url()));
    EXPECT_EQ(Check(checker), Outcome::NewerAccepted);
    ASSERT_EQ(shown_.size(), 2u);
    EXPECT_EQ(shown_[1].text, QStringLiteral("Доступна новая версия 0.3. Открыть страницу загрузки?"));
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(opened_[0], QUrl(QStringLiteral("http://127.0.0.1:%1/download/").arg(server.Url().port())));
}

TEST_F(UpdateCheckTest, EachAnswerOfTheServerHasItsOutcomeAndMessage) {
    const QByteArray big = QByteArray("Version=0.3\n") + QByteArray(70000, '#').replace(0, 1, "\n");
    struct Case {
        const char* what;
        QByteArray answer;
        Outcome outcome;
        MessageKind kind;
        const char* says;
    };
    const Case cases[] = {
        {"same version", HttpAnswer(200, "OK", "Version=0.2\r\nDate=10/19/2007\r\n"), Outcome::UpToDate,
         MessageKind::Information, "У вас последняя версия."},
        {"older", HttpAnswer(200, "OK", "Version=0.1.9\n"), Outcome::UpToDate, MessageKind::Information,
         "У вас последняя версия."},
        {"same number, later date", HttpAnswer(200, "OK", "Version=0.2.0\nDate=10/20/2007\n"), Outcome::NewerDeclined,
         MessageKind::Question, "Доступна новая версия 0.2.0 от 10/20/2007."},
        {"404", HttpAnswer(404, "Not Found", "<html>no</html>"), Outcome::FileLost, MessageKind::Warning,
         "Файл обновления не найден на сервере."},
        {"410", HttpAnswer(410, "Gone", ""), Outcome::FileLost, MessageKind::Warning, "не найден"},
        {"401", HttpAnswer(401, "Unauthorized", "", "WWW-Authenticate: Basic realm=\"orlenta\"\r\n"),
         Outcome::PasswordRequested, MessageKind::Warning, "Сервер запрашивает пароль."},
        {"407", HttpAnswer(407, "Proxy Authentication Required", "", "Proxy-Authenticate: Basic realm=\"p\"\r\n"),
         Outcome::PasswordRequested, MessageKind::Warning, "Сервер запрашивает пароль."},
        {"malformed", HttpAnswer(200, "OK", "<html><body>Version 0.3</body></html>"), Outcome::FileInvalid,
         MessageKind::Warning, "неверный формат"},
        {"empty", HttpAnswer(200, "OK", ""), Outcome::FileInvalid, MessageKind::Warning, "неверный формат"},
        {"too large, announced", HttpAnswer(200, "OK", big), Outcome::FileInvalid, MessageKind::Warning,
         "неверный формат"},
        {"too large, not announced", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + big, Outcome::FileInvalid,
         MessageKind::Warning, "неверный формат"},
        {"cut short", "HTTP/1.1 200 OK\r\nContent-Length: 500\r\nConnection: close\r\n\r\nVersion=0.3\n",
         Outcome::ConnectionLost, MessageKind::Warning, "Соединение прервано."},
        {"500", HttpAnswer(500, "Internal Server Error", "oops"), Outcome::ServerError, MessageKind::Warning,
         "Не удалось проверить обновление"},
        {"not HTTP", "SSH-2.0-OpenSSH_9.2\r\n", Outcome::ConnectionLost, MessageKind::Warning, "Соединение прервано."},
    };
    for (const Case& c : cases) {
        shown_.clear();
        EXPECT_EQ(Check(c.answer), c.outcome) << c.what;
        ASSERT_EQ(shown_.size(), 1u) << c.what;
        EXPECT_EQ(shown_[0].kind, c.kind) << c.what;
        EXPECT_TRUE(shown_[0].text.contains(QString::fromUtf8(c.says)))
            << c.what << ": " << shown_[0].text.toStdString();
    }
    EXPECT_TRUE(opened_.empty());
}

TEST_F(UpdateCheckTest, AClosedPortIsAnUnreachableHostAndTheCheckEnds) {
    quint16 port = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/download/new.nfo").arg(port));
    UpdateChecker checker(SettingsFor(url));
    QSignalSpy unreachable(&checker, &UpdateChecker::HostUnreachable);
    // What the window's handler does.
    QObject::connect(&checker, &UpdateChecker::HostUnreachable, &checker, &UpdateChecker::AbortCheck);
    EXPECT_EQ(Check(checker), Outcome::HostUnreachable);
    ASSERT_EQ(unreachable.size(), 1);
    EXPECT_EQ(unreachable[0][0].toUrl(), url);
    EXPECT_EQ(unreachable[0][1].toString(), QStringLiteral("127.0.0.1"));
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].text, QStringLiteral("Не удаётся связаться с сервером 127.0.0.1."));
}

TEST_F(UpdateCheckTest, AServerThatNeverAnswersEndsTheCheckAfterTheTimeout) {
    TinyHttpServer server({}, /*silent=*/true);
    UpdateChecker checker(SettingsFor(server.Url(), 300));
    EXPECT_EQ(Check(checker), Outcome::HostUnreachable);
    EXPECT_EQ(server.Requests(), 1);
    ASSERT_EQ(shown_.size(), 1u);
}

TEST_F(UpdateCheckTest, ASecondStartWhileOneRunsIsIgnoredAndAbortEndsSilently) {
    TinyHttpServer server({}, /*silent=*/true);
    UpdateChecker checker(SettingsFor(server.Url()));
    QSignalSpy finished(&checker, &UpdateChecker::Finished);
    checker.StartCheck();
    checker.StartCheck();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.Requests() == 1; }, 5000));
    QTest::qWait(100);
    EXPECT_EQ(server.Requests(), 1);
    EXPECT_TRUE(checker.Running());

    checker.AbortCheck();
    EXPECT_FALSE(checker.Running());
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished[0][0].value<Outcome>(), Outcome::Aborted);
    EXPECT_TRUE(shown_.empty());
    checker.AbortCheck();  // nothing runs: nothing happens
    EXPECT_EQ(finished.size(), 1);

    checker.StartCheck();
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.Requests() == 2; }, 5000));
}

TEST_F(UpdateCheckTest, WithoutAnAddressTheBoxNamesThePackageManagerAndWhereReleasesAreAnnounced) {
    struct Case {
        const char* releases;
        QString says;
    };
    const Case cases[] = {
        {"https://example.org/orlenta/releases",
         QStringLiteral("Эта сборка получает обновления через менеджер пакетов системы.\n\n"
                        "О новых выпусках сообщается на странице:\nhttps://example.org/orlenta/releases")},
        {"", QStringLiteral("Эта сборка получает обновления через менеджер пакетов системы.")},
    };
    for (const Case& c : cases) {
        shown_.clear();
        UpdateSettings settings = DefaultUpdateSettings();
        settings.infoUrl = QUrl();
        settings.upgradePage = QUrl();
        settings.releasesPage = QUrl(QString::fromLatin1(c.releases));
        UpdateChecker checker(settings);
        QSignalSpy finished(&checker, &UpdateChecker::Finished);
        checker.StartCheck();
        EXPECT_TRUE(shown_.empty()) << "the box comes after StartCheck returns";
        ASSERT_TRUE(finished.wait(5000));
        EXPECT_EQ(finished[0][0].value<Outcome>(), Outcome::PackageManaged);
        ASSERT_EQ(shown_.size(), 1u);
        EXPECT_EQ(shown_[0].kind, MessageKind::Information);
        EXPECT_EQ(shown_[0].text, c.says);
        EXPECT_FALSE(checker.Running());
    }
}

TEST_F(UpdateCheckTest, AnAddressThatIsNotHttpIsReportedAfterStartReturns) {
    for (const char* address : {"ftp://example.org/new.nfo", "file:///etc/passwd", "new.nfo", "http://"}) {
        shown_.clear();
        UpdateChecker checker(SettingsFor(QUrl(QString::fromLatin1(address))));
        QSignalSpy finished(&checker, &UpdateChecker::Finished);
        checker.StartCheck();
        EXPECT_TRUE(shown_.empty()) << address;
        ASSERT_TRUE(finished.wait(5000)) << address;
        EXPECT_EQ(finished[0][0].value<Outcome>(), Outcome::BadAddress);
        ASSERT_EQ(shown_.size(), 1u);
        EXPECT_TRUE(shown_[0].text.startsWith(QStringLiteral("Неверный адрес файла обновления"))) << address;
    }
}

}  // namespace
}  // namespace orlenta::ui
