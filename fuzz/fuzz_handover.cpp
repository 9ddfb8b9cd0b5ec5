// The hand-over message of a later start, as the listening instance parses
// it. Whatever it accepts must survive being encoded and decoded again
// (the sender's side of the same text), every proper
// beginning of an accepted message must ask for more, and resolving the
// arguments must not fail. And any folder and arguments a sender has arrive
// unchanged.
#include <QByteArray>
#include <QDir>
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "ui/InstanceGuard.h"

namespace {

using namespace orlenta::ui;

void CheckAccepted(const QByteArray& bytes, const HandOver& handOver) {
    // Not the same bytes: a length may be written with leading zeros.
    HandOver again;
    if (DecodeHandOver(EncodeHandOver(handOver), again) != DecodeStatus::Complete || again.folder != handOver.folder ||
        again.arguments != handOver.arguments)
        std::abort();
    // A few beginnings only: every one would make the check quadratic.
    for (qsizetype n : {qsizetype{0}, bytes.size() / 3, bytes.size() / 2, bytes.size() - 1}) {
        HandOver partial;
        if (DecodeHandOver(bytes.first(n), partial) != DecodeStatus::Incomplete) std::abort();
    }
    const QStringList resolved = ResolveArguments(handOver, QDir::currentPath());
    if (resolved.size() != handOver.arguments.size()) std::abort();
}

// The other direction: any texts a later start can have (valid UTF-16 from
// the command line) arrive unchanged. The input is split at zero bytes into
// the folder and the arguments.
void CheckRoundTrip(const QByteArray& bytes) {
    const QList<QByteArray> parts = bytes.split('\0');
    HandOver sent{QString::fromUtf8(parts.first()), {}};
    for (qsizetype i = 1; i < parts.size(); ++i) sent.arguments.append(QString::fromUtf8(parts[i]));
    HandOver received;
    if (DecodeHandOver(EncodeHandOver(sent), received) != DecodeStatus::Complete) std::abort();
    if (received.folder != sent.folder || received.arguments != sent.arguments) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    orlenta::fuzz::StartQtOnce();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    HandOver handOver;
    const DecodeStatus status = DecodeHandOver(bytes, handOver);
    if (status == DecodeStatus::Complete) CheckAccepted(bytes, handOver);
    CheckRoundTrip(bytes);
    // An untouched result after a refusal: nothing half-read reaches the window.
    if (status != DecodeStatus::Complete && (!handOver.folder.isEmpty() || !handOver.arguments.isEmpty())) std::abort();
    return 0;
}
