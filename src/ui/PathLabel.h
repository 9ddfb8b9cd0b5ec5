#pragma once
// The status bar's path: shortened to the width it is given, as the strip's
// captions are, and never asking for more, so that a long path cannot make
// the window wider. The whole path is its tool tip.
#include <QLabel>

namespace orlenta::ui {

class PathLabel : public QLabel {
    Q_OBJECT
public:
    explicit PathLabel(QWidget* parent = nullptr);

    void SetPath(const QString& path);
    const QString& Path() const { return path_; }

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Shorten();
    QString path_;
};

}  // namespace orlenta::ui
