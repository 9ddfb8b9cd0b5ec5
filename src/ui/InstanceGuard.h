#pragma once
// One instance per user: the first start listens on a local socket; a later
// start finds it there, hands over its arguments and ends before it shows a
// window. The listening instance is asked to come to the front and receives
// the arguments in their order.
//
// The socket lives in the user's runtime folder and is created for its owner
// only; besides, both ends check the other's user id (SO_PEERCRED), so no
// other user can hand names in or listen in on them.
//
// The hand-over message: its own words in ASCII, the payloads the file
// system's bytes as they are, so that a name that is not valid UTF-8 (a
// camera card written by another system) still names its file:
//
//   ORLENTA-HANDOVER 1\n
//   F <n>\n<n bytes: the sender's current folder>\n
//   A <n>\n<n bytes: one argument>\n           (zero or more, in order)
//   END\n
//
// <n> is the payload's length in bytes, 1 to 7 decimal digits, so a payload
// may hold any byte, line breaks included. A message above
// kMaxHandOverBytes or with more than kMaxHandOverArguments arguments, or
// anything else out of this form, is refused whole. The listener answers
// "OK\n" to a message it took and "ERR\n" to a malformed one.
#include <QByteArray>
#include <QByteArrayList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class QLocalServer;
class QLocalSocket;

namespace orlenta::ui {

inline constexpr qsizetype kMaxHandOverBytes = 1 << 20;
inline constexpr qsizetype kMaxHandOverArguments = 10000;

// What a second start hands over.
struct HandOver {
    QByteArray folder;  // its current folder
    QByteArrayList arguments;
};

QByteArray EncodeHandOver(const HandOver& handOver);

enum class DecodeStatus { Complete, Incomplete, Malformed };
// Reads a message from the bytes received so far. Incomplete: a proper
// beginning of a message, wait for more.
DecodeStatus DecodeHandOver(const QByteArray& bytes, HandOver& handOver);

// The arguments as the receiving instance must take them. A relative name is
// made absolute against the sender's folder when that differs from OwnFolder;
// in the same folder it stays as typed (the training table reads the rating
// from the name as typed).
QByteArrayList ResolveArguments(const HandOver& handOver, const QByteArray& ownFolder);
// This process's current folder as the file system's bytes.
QByteArray CurrentFolder();

class InstanceGuard : public QObject {
    Q_OBJECT
public:
    // ServerName: a full path for the socket, or a bare name (placed in the
    // temporary folder). The default is one per user in the runtime folder.
    explicit InstanceGuard(const QString& serverName = DefaultServerName(), QObject* parent = nullptr);
    ~InstanceGuard() override;

    static QString DefaultServerName();
    const QString& ServerName() const { return serverName_; }

    // True when this instance now listens (it is the first); false when
    // another instance answers on the socket, or listening failed. A socket
    // file left by a crashed instance is replaced.
    bool TryBecomePrimary();
    bool IsPrimary() const;
    // After TryBecomePrimary: another instance answered on the socket.
    bool FoundOther() const { return foundOther_; }

    // From a later start: hands Arguments and the current folder to the
    // listening instance and waits for its answer. True when it took them.
    // Runs a local event loop while it waits, so it needs a
    // QCoreApplication (and works with the listener in the same thread).
    bool SendToPrimary(const QByteArrayList& arguments) const;

    // Timeouts in milliseconds: connecting, waiting for the answer, and how
    // long the listener gives a client to deliver its whole message.
    void SetTimeouts(int connectMs, int answerMs, int receiveMs);
    // Clients connected now (their sockets not yet gone).
    int OpenConnections() const { return openConnections_; }

signals:
    // Both come after the connection's own handlers have returned.
    // A later start was made: bring the window to the front.
    void ActivateRequested();
    // Its arguments, resolved by ResolveArguments; empty when it had none.
    void CmdLineReceived(QByteArrayList lines);

private:
    void AcceptConnections();
    void Accept(QLocalSocket* socket);
    void Receive(QLocalSocket* socket, QByteArray& received);
    bool PrimaryAnswers() const;

    QString serverName_;
    std::unique_ptr<QLocalServer> server_;
    int connectMs_ = 2000;
    int answerMs_ = 5000;
    int receiveMs_ = 5000;
    int openConnections_ = 0;
    bool foundOther_ = false;
};

// For main(), after the application object and before any window: Primary
// (go on, this is the first instance), HandedOver (another instance took the
// arguments: end with exit code 0), HandOverFailed (another instance answers
// but did not take them: say so and end with a failure, for a second window
// would append to the same training table), or Alone (no other instance,
// but no socket could be made: go on without the guard).
enum class StartRole { Primary, HandedOver, HandOverFailed, Alone };
StartRole ClaimOrHandOver(InstanceGuard& guard, const QByteArrayList& arguments);

}  // namespace orlenta::ui
