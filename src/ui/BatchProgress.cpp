#include "ui/BatchProgress.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

#include "ui/Messages.h"

namespace orlenta::ui {

BatchProgress::BatchProgress(QWidget* parent)
    : QWidget(parent), label_(new QLabel(this)), bar_(new QProgressBar(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label_);
    layout->addWidget(bar_);
    bar_->setTextVisible(false);
    bar_->setFixedWidth(120);
    bar_->setMaximumHeight(14);
    hide();
}

void BatchProgress::Update(int done, int total) {
    if (total <= 0 || done >= total) {
        hide();
        return;
    }
    label_->setText(text::Progress(done, total));
    bar_->setRange(0, total);
    bar_->setValue(done);
    show();
}

QString BatchProgress::Text() const { return label_->text(); }

int BatchProgress::Value() const { return bar_->value(); }

int BatchProgress::Maximum() const { return bar_->maximum(); }

}  // namespace orlenta::ui
