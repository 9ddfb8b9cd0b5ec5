#pragma once
// Answers the program's real message boxes as a person would: once a box is
// the active modal widget and the test's own condition holds, Enter is
// pressed on it. It looks from a timer, so it also answers a box that runs
// its own event loop.
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <vector>

namespace orlenta::test {

class BoxAnswerer {
public:
    explicit BoxAnswerer(std::function<bool()> ready = [] { return true; }) : ready_(std::move(ready)) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
        timer_.start();
    }

    // The text of every box answered, in order.
    const std::vector<QString>& Texts() const { return texts_; }
    // No box is open.
    static bool NoneOpen() { return !qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }

private:
    void Look() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box == answered_ || !box->isVisible() || !ready_()) return;
        answered_ = box;
        texts_.push_back(box->text());
        QTest::keyClick(box, Qt::Key_Return);
    }

    std::function<bool()> ready_;
    QTimer timer_;
    QPointer<QMessageBox> answered_;
    std::vector<QString> texts_;
};

}  // namespace orlenta::test
