#include "ui/UpdateChecker.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "BuildSettings.h"
#include "ui/Messages.h"

namespace orlenta::ui {

namespace {

constexpr qsizetype kMaxMessageLength = 500;
constexpr int kMaxRedirects = 5;

bool IsVersion(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{1,5}(\\.[0-9]{1,5}){0,3}$"));
    return pattern.match(text).hasMatch();
}

// Shown in a message box, which would take '<' and '>' for markup.
bool IsMessage(const QString& text) {
    if (text.size() > kMaxMessageLength) return false;
    for (QChar c : text)
        if (c.category() == QChar::Other_Control || c == u'<' || c == u'>') return false;
    return true;
}

// Applies one Key=Value line to Info; false when the line is not allowed.
bool ReadLine(const QString& line, UpdateInfo& info, bool& hasVersion) {
    const qsizetype equals = line.indexOf(u'=');
    if (equals <= 0) return false;
    const QString key = line.left(equals);
    const QString value = line.mid(equals + 1);
    if (key == u"Version") {
        if (hasVersion || !IsVersion(value)) return false;
        info.version = value;
        hasVersion = true;
        return true;
    }
    if (key == u"Date") {
        if (info.date.isValid()) return false;
        info.date = ReadUsDate(value);
        return info.date.isValid();
    }
    if (key == u"Message") {
        if (!info.message.isNull() || !IsMessage(value)) return false;
        info.message = value.isNull() ? QStringLiteral("") : value;
        return true;
    }
    return false;
}

QString UpToDateText(const UpdateSettings& settings) {
    return QCoreApplication::translate("UpdateChecker", "У вас последняя версия.\n\nВерсия %1 (%2) от %3.")
        .arg(settings.version,
             QCoreApplication::translate("UpdateChecker", settings.upgradeMessage.toUtf8().constData()), settings.date);
}

QString NewerText(const UpdateInfo& offered) {
    QString text = offered.date.isValid()
                       ? QCoreApplication::translate("UpdateChecker", "Доступна новая версия %1 от %2.")
                             .arg(offered.version, offered.date.toString(QStringLiteral("MM/dd/yyyy")))
                       : QCoreApplication::translate("UpdateChecker", "Доступна новая версия %1.").arg(offered.version);
    text += offered.message.isEmpty() ? QStringLiteral(" ") : QStringLiteral("\n\n%1\n\n").arg(offered.message);
    return text + QCoreApplication::translate("UpdateChecker", "Открыть страницу загрузки?");
}

QString FailureText(UpdateChecker::Outcome outcome, const QUrl& url, const QString& detail) {
    const QString address = url.toDisplayString();
    using Outcome = UpdateChecker::Outcome;
    switch (outcome) {
        case Outcome::FileLost:
            return QCoreApplication::translate("UpdateChecker", "Файл обновления не найден на сервере.\n%1")
                .arg(address);
        case Outcome::FileInvalid:
            return QCoreApplication::translate("UpdateChecker",
                                               "Файл обновления на сервере повреждён или имеет неверный формат.\n%1")
                .arg(address);
        case Outcome::PasswordRequested:
            return QCoreApplication::translate("UpdateChecker", "Сервер запрашивает пароль.\n%1").arg(address);
        case Outcome::HostUnreachable:
            return QCoreApplication::translate("UpdateChecker", "Не удаётся связаться с сервером %1.").arg(url.host());
        case Outcome::ConnectionLost: return QCoreApplication::translate("UpdateChecker", "Соединение прервано.");
        case Outcome::SecureConnectionFailed:
            return QCoreApplication::translate("UpdateChecker",
                                               "Не удаётся установить защищённое соединение с сервером %1.")
                .arg(url.host());
        case Outcome::BadAddress:
            return QCoreApplication::translate("UpdateChecker", "Неверный адрес файла обновления: %1").arg(address);
        default:
            return QCoreApplication::translate("UpdateChecker", "Не удалось проверить обновление: %1\n%2")
                .arg(detail, address);
    }
}

QString PackageManagedText(const UpdateSettings& settings) {
    const QString text =
        QCoreApplication::translate("UpdateChecker", "Эта сборка получает обновления через менеджер пакетов системы.");
    if (!settings.releasesPage.isValid() || settings.releasesPage.isEmpty()) return text;
    return text + QCoreApplication::translate("UpdateChecker", "\n\nО новых выпусках сообщается на странице:\n%1")
                      .arg(settings.releasesPage.toDisplayString());
}

// The build's value, or the environment variable's when that is set (an
// empty one included).
QString SettingOrEnvironment(const char* variable, const char* built) {
    if (qEnvironmentVariableIsSet(variable)) return qEnvironmentVariable(variable);
    return QString::fromUtf8(built);
}

}  // namespace

QDate ReadUsDate(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{2})/([0-9]{2})/([0-9]{4})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) return QDate();
    return QDate(match.captured(3).toInt(), match.captured(1).toInt(), match.captured(2).toInt());
}

std::optional<UpdateInfo> ParseUpdateInfo(const QByteArray& bytes) {
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF")) view = view.sliced(3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(view);
    if (utf8.hasError()) return std::nullopt;
    UpdateInfo info;
    bool hasVersion = false;
    for (QString line : text.split(u'\n')) {
        if (line.endsWith(u'\r')) line.chop(1);
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        if (!ReadLine(line, info, hasVersion)) return std::nullopt;
    }
    if (!hasVersion) return std::nullopt;
    return info;
}

int CompareVersions(const QString& a, const QString& b) {
    const QStringList left = a.split(u'.');
    const QStringList right = b.split(u'.');
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        const int x = i < left.size() ? left[i].toInt() : 0;
        const int y = i < right.size() ? right[i].toInt() : 0;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

bool IsNewer(const UpdateInfo& offered, const QString& ourVersion, const QDate& ourDate) {
    const int order = CompareVersions(offered.version, ourVersion);
    if (order != 0) return order > 0;
    return offered.date.isValid() && ourDate.isValid() && offered.date > ourDate;
}

QUrl FolderOf(const QUrl& url) { return url.adjusted(QUrl::RemoveFilename | QUrl::RemoveQuery | QUrl::RemoveFragment); }

UpdateSettings DefaultUpdateSettings() {
    UpdateSettings settings;
    const QString info = SettingOrEnvironment("ORLENTA_UPDATE_URL", build::kUpdateUrl);
    if (!info.isEmpty()) {
        settings.infoUrl = QUrl(info, QUrl::StrictMode);
        settings.upgradePage = FolderOf(settings.infoUrl);
    }
    const QString releases = SettingOrEnvironment("ORLENTA_RELEASES_URL", build::kReleasesUrl);
    if (!releases.isEmpty()) settings.releasesPage = QUrl(releases, QUrl::StrictMode);
    return settings;
}

UpdateChecker::UpdateChecker(UpdateSettings settings, QObject* parent)
    : QObject(parent), settings_(std::move(settings)), manager_(new QNetworkAccessManager(this)),
      opener_([](const QUrl& url) { return QDesktopServices::openUrl(url); }) {
    manager_->setProxy(QNetworkProxy::NoProxy);
    manager_->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

UpdateChecker::~UpdateChecker() {
    if (!reply_) return;
    reply_->disconnect(this);
    reply_->abort();
}

void UpdateChecker::SetPageOpener(PageOpener opener) { opener_ = std::move(opener); }

void UpdateChecker::SetMessageParent(QWidget* parent) { messageParent_ = parent; }

void UpdateChecker::StartCheck() {
    if (Running()) return;
    const QUrl& url = settings_.infoUrl;
    if (url.isEmpty()) {
        QTimer::singleShot(0, this, [this] { Report(Outcome::PackageManaged, settings_.infoUrl); });
        return;
    }
    if (!url.isValid() || url.host().isEmpty() || (url.scheme() != u"http" && url.scheme() != u"https")) {
        // Reported from the event loop, so that this still returns at once.
        QTimer::singleShot(0, this, [this] { Report(Outcome::BadAddress, settings_.infoUrl); });
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(settings_.timeoutMs);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Orlenta/%1").arg(settings_.version));
    body_.clear();
    tooLarge_ = false;
    aborting_ = false;
    reply_ = manager_->get(request);
    reply_->setReadBufferSize(settings_.maxBytes + 1);
    connect(reply_, &QNetworkReply::metaDataChanged, this, &UpdateChecker::CheckAnnouncedSize);
    connect(reply_, &QNetworkReply::readyRead, this, &UpdateChecker::Collect);
    connect(reply_, &QNetworkReply::finished, this, &UpdateChecker::Conclude);
}

void UpdateChecker::AbortCheck() {
    if (!reply_) return;
    aborting_ = true;
    reply_->abort();  // finishes the reply, and so the check, at once
}

void UpdateChecker::CheckAnnouncedSize() {
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > settings_.maxBytes) {
        tooLarge_ = true;
        reply_->abort();
    }
}

void UpdateChecker::Collect() {
    body_ += reply_->readAll();
    if (body_.size() > settings_.maxBytes) {
        tooLarge_ = true;
        reply_->abort();
    }
}

void UpdateChecker::Conclude() {
    QNetworkReply* reply = std::exchange(reply_, nullptr);
    reply->disconnect(this);
    reply->deleteLater();
    if (aborting_) {
        emit Finished(Outcome::Aborted);
        return;
    }
    if (!tooLarge_ && reply->isOpen()) body_ += reply->readAll();
    const Outcome outcome = Judge(*reply, std::exchange(body_, QByteArray()));
    if (outcome == Outcome::HostUnreachable) emit HostUnreachable(reply->url(), reply->url().host());
    Report(outcome, reply->url(), reply->errorString());
}

UpdateChecker::Outcome UpdateChecker::Judge(QNetworkReply& reply, const QByteArray& body) {
    if (tooLarge_) return Outcome::FileInvalid;
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    switch (status.toInt()) {
        case 401:
        case 407: return Outcome::PasswordRequested;
        case 404:
        case 410: return Outcome::FileLost;
        default: break;
    }
    switch (reply.error()) {
        case QNetworkReply::NoError: break;
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::TimeoutError:
        case QNetworkReply::OperationCanceledError:  // the transfer timeout; AbortCheck is told apart
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::NetworkSessionFailedError:
        case QNetworkReply::UnknownNetworkError:
            // Once the server has answered, a failure is a lost connection.
            return status.isValid() ? Outcome::ConnectionLost : Outcome::HostUnreachable;
        case QNetworkReply::RemoteHostClosedError: return Outcome::ConnectionLost;
        case QNetworkReply::SslHandshakeFailedError: return Outcome::SecureConnectionFailed;
        case QNetworkReply::AuthenticationRequiredError:
        case QNetworkReply::ProxyAuthenticationRequiredError: return Outcome::PasswordRequested;
        case QNetworkReply::ContentNotFoundError:
        case QNetworkReply::ContentGoneError: return Outcome::FileLost;
        default: return Outcome::ServerError;
    }
    if (status.toInt() != 200) return Outcome::FileInvalid;
    const std::optional<UpdateInfo> offered = ParseUpdateInfo(body);
    if (!offered) return Outcome::FileInvalid;
    return Offer(*offered);
}

// Asks before anything leaves the program; the page opens in the browser.
UpdateChecker::Outcome UpdateChecker::Offer(const UpdateInfo& offered) {
    if (!IsNewer(offered, settings_.version, ReadUsDate(settings_.date))) return Outcome::UpToDate;
    const auto answer =
        ShowMessage(messageParent_, MessageKind::Question, NewerText(offered), QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes) return Outcome::NewerDeclined;
    if (!opener_(settings_.upgradePage))
        ShowMessage(messageParent_, MessageKind::Warning,
                    QCoreApplication::translate("UpdateChecker", "Не удалось открыть страницу %1.")
                        .arg(settings_.upgradePage.toDisplayString()));
    return Outcome::NewerAccepted;
}

// The message of an outcome (the question of a newer version was asked in
// Offer already), then Finished.
void UpdateChecker::Report(Outcome outcome, const QUrl& url, const QString& detail) {
    switch (outcome) {
        case Outcome::NewerAccepted:
        case Outcome::NewerDeclined:
        case Outcome::Aborted: break;
        case Outcome::UpToDate: ShowMessage(messageParent_, MessageKind::Information, UpToDateText(settings_)); break;
        case Outcome::PackageManaged:
            ShowMessage(messageParent_, MessageKind::Information, PackageManagedText(settings_));
            break;
        default: ShowMessage(messageParent_, MessageKind::Warning, FailureText(outcome, url, detail)); break;
    }
    emit Finished(outcome);
}

}  // namespace orlenta::ui
