#include "ui/PathLabel.h"

#include <QResizeEvent>

#include "imaging/text/EllipsizePath.h"

namespace orlenta::ui {

PathLabel::PathLabel(QWidget* parent) : QLabel(parent) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setTextFormat(Qt::PlainText);
}

void PathLabel::SetPath(const QString& path) {
    path_ = path;
    setToolTip(path);
    Shorten();
}

QSize PathLabel::minimumSizeHint() const { return QSize(0, QLabel::minimumSizeHint().height()); }

void PathLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    Shorten();
}

void PathLabel::Shorten() {
    const int room = contentsRect().width() - 2 * margin() - 2 * indent();
    setText(EllipsizePath(path_, std::max(0, room), fontMetrics()));
}

}  // namespace orlenta::ui
