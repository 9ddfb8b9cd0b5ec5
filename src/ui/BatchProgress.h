#pragma once
// The batch's progress in the status bar: "Проанализировано 3 из 10" and a bar,
// shown while pictures of the current batch are still waiting or in work.
#include <QWidget>

class QLabel;
class QProgressBar;

namespace orlenta::ui {

class BatchProgress : public QWidget {
    Q_OBJECT
public:
    explicit BatchProgress(QWidget* parent = nullptr);

    void Update(int done, int total);
    QString Text() const;
    int Value() const;
    int Maximum() const;

private:
    QLabel* label_;
    QProgressBar* bar_;
};

}  // namespace orlenta::ui
