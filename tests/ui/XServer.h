#pragma once
// A real X server for a test (Xvfb, started here on a display of its own),
// for as long as the object lives.
#include <QProcess>
#include <QString>
#include <QTest>

namespace orlenta::test {

class XServer {
public:
    XServer() {
        // Xvfb picks a display nobody uses and names it on its stdout once it
        // takes connections, so that two tests at once never race for one.
        server_.start(QStringLiteral("Xvfb"),
                      {"-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp"});
        ready_ = server_.waitForStarted(30000) &&
                 QTest::qWaitFor([&] { return server_.canReadLine() || server_.state() != QProcess::Running; },
                                 30000) &&
                 server_.canReadLine();
        if (ready_) display_ = QStringLiteral(":") + QString::fromLatin1(server_.readLine()).trimmed();
    }
    ~XServer() {
        server_.terminate();
        if (!server_.waitForFinished(10000)) server_.kill();
        server_.waitForFinished();
    }
    bool Ready() const { return ready_; }
    const QString& Display() const { return display_; }

private:
    QProcess server_;
    QString display_;
    bool ready_ = false;
};

}  // namespace orlenta::test
