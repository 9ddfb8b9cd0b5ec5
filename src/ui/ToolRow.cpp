#include "ui/ToolRow.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QToolButton>

#include "analysis/map/ResultColours.h"

namespace orlenta::ui {

namespace {

QToolButton* MakeButton(QWidget* parent, const char* name, int width) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoRaise(true);
    button->setFixedSize(width, 34);
    // The keys belong to the strip: a click on a tool leaves the focus there.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QPixmap Swatch(QRgb colour) {
    QPixmap swatch(12, 12);
    swatch.fill(QColor::fromRgba(colour));
    return swatch;
}

// Each colour's square beside its word.
QWidget* MakeLegend(QWidget* parent) {
    auto* legend = new QWidget(parent);
    legend->setObjectName(QStringLiteral("MapLegend"));
    auto* layout = new QHBoxLayout(legend);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    for (const LegendEntry& entry : MapLegendEntries()) {
        auto* swatch = new QLabel(legend);
        swatch->setPixmap(Swatch(entry.colour));
        layout->addWidget(swatch);
        layout->addWidget(new QLabel(entry.word, legend));
        layout->addSpacing(6);
    }
    legend->setToolTip(
        QCoreApplication::translate("ToolRow",
                                    "Карта резкости: зелёный — резко (оценка выше 4.3), жёлтый — средне (выше 3.2), "
                                    "красный — нерезко (3.2 и ниже)"));
    return legend;
}

}  // namespace

std::vector<LegendEntry> MapLegendEntries() {
    return {{kMapGreen, QCoreApplication::translate("ToolRow", "резко")},
            {kMapYellow, QCoreApplication::translate("ToolRow", "средне")},
            {kMapRed, QCoreApplication::translate("ToolRow", "нерезко")}};
}

QPixmap BlinkButtonPicture() {
    // Cell colours of the map, the same three bands as the real one.
    static constexpr QRgb kCells[4][4] = {
        {0xFF30B030, 0xFF30B030, 0xFFE8D020, 0xFFD03020},
        {0xFF30B030, 0xFFE8D020, 0xFFD03020, 0xFFD03020},
        {0xFFE8D020, 0xFF30B030, 0xFFE8D020, 0xFFD03020},
        {0xFFD03020, 0xFFE8D020, 0xFF30B030, 0xFF30B030},
    };
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            painter.fillRect(2 + column * 7, 2 + row * 7, 7, 7, QColor::fromRgba(kCells[row][column]));
    painter.setPen(QColor(60, 60, 60));
    painter.drawRect(1, 1, 29, 29);
    return picture;
}

ToolRow::ToolRow(QWidget* parent)
    : QWidget(parent), blink_(MakeButton(this, "TntSpeedButton", 34)),
      check_(MakeButton(this, "TntSpeedButtonFile", 68)), open_(MakeButton(this, "OpenButton", 68)),
      legend_(MakeLegend(this)), openAction_(new QAction(this)), menu_(new QMenu(this)) {
    setObjectName(QStringLiteral("JvCoolBars"));
    setFixedHeight(kHeight);

    blink_->setIcon(QIcon(BlinkButtonPicture()));
    blink_->setIconSize(QSize(32, 32));
    blink_->setCheckable(true);
    blink_->setToolTip(QCoreApplication::translate("ToolRow", "Мигание карты резкости"));
    check_->setText(QCoreApplication::translate("ToolRow", "Проверить"));
    check_->setToolTip(QCoreApplication::translate("ToolRow", "Проверить новую версию в интернете"));
    openAction_->setObjectName(QStringLiteral("OpenAction"));
    openAction_->setText(QCoreApplication::translate("ToolRow", "Открыть"));
    openAction_->setShortcut(QKeySequence::Open);
    openAction_->setToolTip(QCoreApplication::translate("ToolRow", "Открыть снимки (%1)")
                                .arg(openAction_->shortcut().toString(QKeySequence::NativeText)));
    open_->setDefaultAction(openAction_);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setSpacing(13);  // the two bands: 47 and the rest
    layout->addWidget(blink_);
    layout->addWidget(legend_);
    layout->addWidget(open_);
    layout->addWidget(check_);
    layout->addStretch(1);

    menu_->setObjectName(QStringLiteral("TntPopupMenuFile"));
    exit_ = menu_->addAction(QCoreApplication::translate("ToolRow", "Выход"));
    exit_->setObjectName(QStringLiteral("N1"));
}

void ToolRow::contextMenuEvent(QContextMenuEvent* event) {
    menu_->popup(event->globalPos());
    event->accept();
}

}  // namespace orlenta::ui
