#pragma once
// The check for a newer version behind the window's "Проверить" button. It
// fetches a small information file, compares the version in it with ours
// and tells the user the outcome through its own messages. It never
// downloads or runs a program: a newer version only leads the user, who
// agrees first, to the download page in the browser.
//
// The information file "new.nfo": UTF-8 text (an initial byte-order mark is
// allowed), lines ending in LF or CR LF; empty lines and lines that begin
// with '#' are skipped; every other line is Key=Value with no blanks around
// the key or the '=':
//   Version=0.3          required; 1 to 4 numbers of 1 to 5 digits joined by '.'
//   Date=12/01/2007      optional; a real date as MM/DD/YYYY
//   Message=...          optional; up to 500 characters, no control characters
// Each key at most once; any other key, or any other line, makes the whole
// file invalid. The file is at most 64 KB.
#include <QByteArray>
#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QWidget;

namespace orlenta::ui {

struct UpdateInfo {
    QString version;
    QDate date;  // null when the file has none
    QString message;
};

std::optional<UpdateInfo> ParseUpdateInfo(const QByteArray& bytes);
// Valid version texts compared number by number; missing numbers count as 0
// ("0.2" equals "0.2.0"). Negative, zero or positive.
int CompareVersions(const QString& a, const QString& b);
// A higher version, or the same one of a later date.
bool IsNewer(const UpdateInfo& offered, const QString& ourVersion, const QDate& ourDate);
// "MM/DD/YYYY" -> a date; null when the text is not a real date in that form.
QDate ReadUsDate(const QString& text);

// The program's own settings of the check. The address of the information
// file is chosen when the program is built (empty by default), and the
// environment variable ORLENTA_UPDATE_URL replaces it when that is set, even
// to nothing. The upgrade page is the folder of that address. Without an
// address the program gets its updates through the system's package
// manager, and the check says so and where releases are announced (a build
// setting as well, replaced by ORLENTA_RELEASES_URL).
struct UpdateSettings {
    QUrl infoUrl;  // empty: no check, updates come from the package manager
    QUrl upgradePage;
    QUrl releasesPage;
    QString upgradeMessage = QStringLiteral(QT_TRANSLATE_NOOP("UpdateChecker", "Alpha version"));  // shown translated
    QString version = QStringLiteral("0.2");
    QString date = QStringLiteral("10/19/2007");
    int timeoutMs = 15000;        // no progress for this long ends the check
    qint64 maxBytes = 64 * 1024;  // a longer file is refused
};

UpdateSettings DefaultUpdateSettings();
// The folder of Url: its path up to and including the last '/', without
// query or fragment.
QUrl FolderOf(const QUrl& url);

class UpdateChecker : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        NewerAccepted,  // the user agreed; the page was offered to the browser
        NewerDeclined,
        UpToDate,
        FileLost,     // 404, 410
        FileInvalid,  // malformed, too large, not a 200 answer
        PasswordRequested,
        HostUnreachable,  // name unknown, connection refused, no answer in time
        ConnectionLost,
        SecureConnectionFailed,
        ServerError,     // any other failure the server or network reported
        BadAddress,      // the information file's address is not http(s)
        PackageManaged,  // no address: the box says updates come from the package manager
        Aborted,         // AbortCheck; no message
    };
    Q_ENUM(Outcome)

    using PageOpener = std::function<bool(const QUrl&)>;

    explicit UpdateChecker(UpdateSettings settings = DefaultUpdateSettings(), QObject* parent = nullptr);
    ~UpdateChecker() override;

    // Starts a check and returns at once; ignored while one runs.
    void StartCheck();
    // Ends a running check without a message; harmless when none runs.
    void AbortCheck();
    bool Running() const { return reply_ != nullptr; }

    const UpdateSettings& Settings() const { return settings_; }
    // How the page is shown (QDesktopServices::openUrl unless replaced).
    void SetPageOpener(PageOpener opener);
    // The window over which the messages appear.
    void SetMessageParent(QWidget* parent);

signals:
    // The host cannot be reached. The check has ended already when this
    // comes, and the checker shows its own message.
    void HostUnreachable(const QUrl& url, const QString& hostName);
    // Every check ends with exactly one Finished.
    void Finished(orlenta::ui::UpdateChecker::Outcome outcome);

private:
    void Collect();
    void CheckAnnouncedSize();
    void Conclude();
    Outcome Judge(QNetworkReply& reply, const QByteArray& body);
    Outcome Offer(const UpdateInfo& offered);
    void Report(Outcome outcome, const QUrl& url, const QString& detail = QString());

    UpdateSettings settings_;
    QNetworkAccessManager* manager_;
    QNetworkReply* reply_ = nullptr;
    QByteArray body_;
    bool tooLarge_ = false;
    bool aborting_ = false;
    PageOpener opener_;
    QPointer<QWidget> messageParent_;
};

}  // namespace orlenta::ui
