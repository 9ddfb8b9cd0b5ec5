#include "ui/InstanceGuard.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <cstdlib>

#if defined(Q_OS_UNIX)
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace orlenta::ui {

namespace {

constexpr char kHeader[] = "ORLENTA-HANDOVER 1\n";
constexpr char kEnd[] = "END\n";
constexpr int kMaxLengthDigits = 7;
// More clients at once than any burst of starts makes; beyond it they are
// turned away rather than held.
constexpr int kMaxOpenConnections = 16;

void AppendRecord(QByteArray& message, char tag, const QByteArray& bytes) {
    message += tag;
    message += ' ';
    message += QByteArray::number(bytes.size());
    message += '\n';
    message += bytes;
    message += '\n';
}

// Walks a received message; every step says Complete (done and moved on),
// Incomplete (the bytes end inside it) or Malformed.
class Reader {
public:
    explicit Reader(const QByteArray& bytes) : bytes_(bytes) {}

    bool AtEnd() const { return pos_ == bytes_.size(); }

    DecodeStatus Expect(QByteArrayView text) {
        const QByteArrayView rest = QByteArrayView(bytes_).sliced(pos_);
        const qsizetype n = std::min(rest.size(), text.size());
        if (rest.first(n) != text.first(n)) return DecodeStatus::Malformed;
        if (n < text.size()) return DecodeStatus::Incomplete;
        pos_ += n;
        return DecodeStatus::Complete;
    }

    char PeekTag() const { return AtEnd() ? '\0' : bytes_[pos_]; }

    // "<tag> <n>\n<n bytes>\n"
    DecodeStatus Record(char tag, QByteArray& payload) {
        const char prefix[] = {tag, ' '};
        if (DecodeStatus s = Expect(QByteArrayView(prefix, 2)); s != DecodeStatus::Complete) return s;
        qsizetype length = 0;
        if (DecodeStatus s = Length(length); s != DecodeStatus::Complete) return s;
        if (bytes_.size() - pos_ < length + 1) return DecodeStatus::Incomplete;
        if (bytes_[pos_ + length] != '\n') return DecodeStatus::Malformed;
        payload = bytes_.sliced(pos_, length);
        pos_ += length + 1;
        return DecodeStatus::Complete;
    }

private:
    DecodeStatus Length(qsizetype& length) {
        int digits = 0;
        for (; pos_ + digits < bytes_.size(); ++digits) {
            const char c = bytes_[pos_ + digits];
            if (c == '\n') break;
            if (c < '0' || c > '9' || digits == kMaxLengthDigits) return DecodeStatus::Malformed;
            length = length * 10 + (c - '0');
        }
        if (pos_ + digits == bytes_.size()) return DecodeStatus::Incomplete;
        if (digits == 0 || length > kMaxHandOverBytes) return DecodeStatus::Malformed;
        pos_ += digits + 1;
        return DecodeStatus::Complete;
    }

    const QByteArray& bytes_;
    qsizetype pos_ = 0;
};

// The other end of a connected local socket runs as this user.
bool PeerIsThisUser(qintptr descriptor) {
#if defined(Q_OS_LINUX)
    struct ucred credentials {};
    socklen_t size = sizeof credentials;
    if (descriptor < 0 || ::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == ::getuid();
#elif defined(Q_OS_UNIX)
    uid_t uid = 0;
    gid_t gid = 0;
    return descriptor >= 0 && ::getpeereid(static_cast<int>(descriptor), &uid, &gid) == 0 && uid == ::getuid();
#else
    Q_UNUSED(descriptor);
    return true;  // the server's access options are the only guard here
#endif
}

// The folder's canonical path, or empty when it cannot be resolved.
QByteArray Canonical(const QByteArray& folder) {
    if (folder.isEmpty() || folder.contains('\0')) return {};
    char* resolved = ::realpath(folder.constData(), nullptr);
    if (!resolved) return {};
    QByteArray result(resolved);
    std::free(resolved);
    return result;
}

QByteArray WithoutTrailingSlashes(QByteArray folder) {
    while (folder.size() > 1 && folder.endsWith('/')) folder.chop(1);
    return folder;
}

bool SameFolder(const QByteArray& a, const QByteArray& b) {
    const QByteArray canonicalA = Canonical(a);
    const QByteArray canonicalB = Canonical(b);
    if (!canonicalA.isEmpty() && !canonicalB.isEmpty()) return canonicalA == canonicalB;
    return WithoutTrailingSlashes(a) == WithoutTrailingSlashes(b);
}

// Writes Message and waits for the listener's one-line answer. A local event
// loop rather than waitForReadyRead, so that a listener in this very thread
// can read and answer.
QByteArray Exchange(QLocalSocket& socket, const QByteArray& message, int timeoutMs) {
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QByteArray answer;
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QLocalSocket::disconnected, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QLocalSocket::errorOccurred, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QLocalSocket::readyRead, &loop, [&] {
        answer += socket.readAll();
        if (answer.contains('\n')) loop.quit();
    });
    socket.write(message);
    timer.start(timeoutMs);
    if (!answer.contains('\n')) loop.exec();
    answer += socket.readAll();
    return answer;
}

}  // namespace

QByteArray EncodeHandOver(const HandOver& handOver) {
    QByteArray message(kHeader);
    AppendRecord(message, 'F', handOver.folder);
    for (const QByteArray& argument : handOver.arguments) AppendRecord(message, 'A', argument);
    message += kEnd;
    return message;
}

DecodeStatus DecodeHandOver(const QByteArray& bytes, HandOver& handOver) {
    if (bytes.size() > kMaxHandOverBytes) return DecodeStatus::Malformed;
    Reader reader(bytes);
    HandOver result;
    if (DecodeStatus s = reader.Expect(kHeader); s != DecodeStatus::Complete) return s;
    if (DecodeStatus s = reader.Record('F', result.folder); s != DecodeStatus::Complete) return s;
    while (reader.PeekTag() == 'A') {
        if (result.arguments.size() == kMaxHandOverArguments) return DecodeStatus::Malformed;
        QByteArray argument;
        if (DecodeStatus s = reader.Record('A', argument); s != DecodeStatus::Complete) return s;
        result.arguments.append(argument);
    }
    if (DecodeStatus s = reader.Expect(kEnd); s != DecodeStatus::Complete) return s;
    if (!reader.AtEnd()) return DecodeStatus::Malformed;
    handOver = std::move(result);
    return DecodeStatus::Complete;
}

QByteArrayList ResolveArguments(const HandOver& handOver, const QByteArray& ownFolder) {
    if (handOver.folder.isEmpty() || SameFolder(handOver.folder, ownFolder)) return handOver.arguments;
    const QByteArray senderFolder = handOver.folder.endsWith('/') ? handOver.folder : handOver.folder + '/';
    QByteArrayList resolved;
    resolved.reserve(handOver.arguments.size());
    for (const QByteArray& argument : handOver.arguments)
        resolved.append(argument.isEmpty() || argument.startsWith('/') ? argument : senderFolder + argument);
    return resolved;
}

QByteArray CurrentFolder() {
    char* folder = ::getcwd(nullptr, 0);
    if (!folder) return QFile::encodeName(QDir::currentPath());
    QByteArray result(folder);
    std::free(folder);
    return result;
}

InstanceGuard::InstanceGuard(const QString& serverName, QObject* parent)
    : QObject(parent), serverName_(QDir::isAbsolutePath(serverName) ? serverName : QDir::temp().filePath(serverName)),
      server_(std::make_unique<QLocalServer>()) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_.get(), &QLocalServer::newConnection, this, &InstanceGuard::AcceptConnections);
}

InstanceGuard::~InstanceGuard() {
    // The clients' sockets are the server's children: no late signal of
    // theirs may reach this half-destroyed guard.
    server_->disconnect(this);
    for (QLocalSocket* socket : server_->findChildren<QLocalSocket*>()) socket->disconnect(this);
}

QString InstanceGuard::DefaultServerName() {
#if defined(Q_OS_UNIX)
    const QString name = QStringLiteral("orlenta-%1").arg(::getuid());
#else
    const QString name = QStringLiteral("orlenta-%1").arg(qEnvironmentVariable("USERNAME"));
#endif
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return (runtime.isEmpty() ? QDir::temp() : QDir(runtime)).filePath(name);
}

bool InstanceGuard::IsPrimary() const { return server_->isListening(); }

bool InstanceGuard::PrimaryAnswers() const {
    QLocalSocket probe;
    probe.connectToServer(serverName_);
    const bool answers = probe.waitForConnected(connectMs_) && PeerIsThisUser(probe.socketDescriptor());
    probe.abort();
    return answers;
}

bool InstanceGuard::TryBecomePrimary() {
    if (IsPrimary()) return true;
    // Two starts at the same moment must not both find no one and both
    // listen (the later one's socket file would hide the earlier). If the
    // lock cannot be had (its holder hangs), go on without it.
    QLockFile lock(serverName_ + QStringLiteral(".lock"));
    lock.tryLock(connectMs_);
    foundOther_ = PrimaryAnswers();
    if (foundOther_) return false;
    // Nobody answers: what is left is a socket file of a crashed instance.
    QLocalServer::removeServer(serverName_);
    return server_->listen(serverName_);
}

void InstanceGuard::SetTimeouts(int connectMs, int answerMs, int receiveMs) {
    connectMs_ = connectMs;
    answerMs_ = answerMs;
    receiveMs_ = receiveMs;
}

void InstanceGuard::AcceptConnections() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        if (openConnections_ >= kMaxOpenConnections || !PeerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        Accept(socket);
    }
}

// Reads without ever waiting: a client that connects and says nothing
// costs a socket until its time runs out, and blocks no one.
void InstanceGuard::Accept(QLocalSocket* socket) {
    ++openConnections_;
    connect(socket, &QObject::destroyed, this, [this] { --openConnections_; });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    socket->setReadBufferSize(64 * 1024);
    auto* deadline = new QTimer(socket);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    deadline->start(receiveMs_);
    auto received = std::make_shared<QByteArray>();
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, received] { Receive(socket, *received); });
    if (socket->bytesAvailable() > 0) Receive(socket, *received);
}

void InstanceGuard::Receive(QLocalSocket* socket, QByteArray& received) {
    received += socket->readAll();
    HandOver handOver;
    const DecodeStatus status =
        received.size() > kMaxHandOverBytes ? DecodeStatus::Malformed : DecodeHandOver(received, handOver);
    if (status == DecodeStatus::Incomplete) return;
    // Whatever the client sends after this is not read.
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    received.clear();
    socket->write(status == DecodeStatus::Complete ? "OK\n" : "ERR\n");
    socket->disconnectFromServer();
    if (status == DecodeStatus::Malformed) return;
    // Handed on once this read handler has returned: what the names set off
    // (a box with an event loop of its own) may close and delete the socket
    // whose signal is still being delivered here.
    QMetaObject::invokeMethod(
        this,
        [this, lines = ResolveArguments(handOver, CurrentFolder())] {
            emit ActivateRequested();
            emit CmdLineReceived(lines);
        },
        Qt::QueuedConnection);
}

bool InstanceGuard::SendToPrimary(const QByteArrayList& arguments) const {
    if (arguments.size() > kMaxHandOverArguments) return false;
    const QByteArray message = EncodeHandOver(HandOver{CurrentFolder(), arguments});
    if (message.size() > kMaxHandOverBytes) return false;
    QLocalSocket socket;
    socket.connectToServer(serverName_);
    if (!socket.waitForConnected(connectMs_) || !PeerIsThisUser(socket.socketDescriptor())) return false;
    return Exchange(socket, message, answerMs_).startsWith("OK\n");
}

StartRole ClaimOrHandOver(InstanceGuard& guard, const QByteArrayList& arguments) {
    if (guard.TryBecomePrimary()) return StartRole::Primary;
    if (!guard.FoundOther()) return StartRole::Alone;
    return guard.SendToPrimary(arguments) ? StartRole::HandedOver : StartRole::HandOverFailed;
}

}  // namespace orlenta::ui
