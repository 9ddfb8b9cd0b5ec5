#include "ui/ThumbStrip.h"

#include <QAction>
#include <QActionGroup>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QIcon>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <algorithm>

namespace orlenta::ui {

namespace {

// Captions come shortened to 106 pixels already; the item must be wide
// enough to show them whole instead of cutting them down to the icon's 96.
class SlotDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QSize hint = QStyledItemDelegate::sizeHint(option, index);
        return QSize(std::max(hint.width(), ThumbStripView::kCaptionWidth + 12), hint.height());
    }
};

// The slot at 1, 2 and 3 times its size, each thumbnail pixel a square of
// screen pixels: on a scaled screen the icon takes the copy of its scale,
// where smoothing 96 pixels up would blur the very detail the badge rates.
QIcon SlotIcon(const QPixmap& slot) {
    QIcon icon;
    for (int factor = 1; factor <= 3; ++factor) {
        QPixmap copy =
            factor == 1 ? slot : slot.scaled(slot.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        copy.setDevicePixelRatio(factor);
        // The same picture when selected: the style would tint it, and a
        // photographer judges the colours of the thumbnail.
        icon.addPixmap(copy, QIcon::Normal);
        icon.addPixmap(copy, QIcon::Selected);
    }
    return icon;
}

}  // namespace

ThumbStripModel::ThumbStripModel(QObject* parent) : QAbstractListModel(parent) {}

void ThumbStripModel::SetSlot(int index, const QImage& picture) {
    QPixmap pixmap = QPixmap::fromImage(picture);
    if (index < SlotCount()) {
        slots_[static_cast<size_t>(index)] = std::move(pixmap);
        const QModelIndex changed = this->index(index);
        emit dataChanged(changed, changed, {Qt::DecorationRole});
        return;
    }
    beginInsertRows(QModelIndex(), SlotCount(), SlotCount());
    slots_.push_back(std::move(pixmap));
    endInsertRows();
}

int ThumbStripModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : SlotCount(); }

QVariant ThumbStripModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= SlotCount()) return {};
    switch (role) {
        case Qt::DecorationRole: return SlotIcon(slots_[static_cast<size_t>(index.row())]);
        case Qt::ToolTipRole:
            if (toolTips_) return toolTips_(index.row());
            [[fallthrough]];
        case Qt::DisplayRole: {
            if (!captions_) return {};
            return captions_(index.row());
        }
        default: return {};
    }
}

ThumbStripView::ThumbStripView(QWidget* parent)
    : QListView(parent), model_(new ThumbStripModel(this)), order_(new SlotOrderModel(this)), menu_(new QMenu(this)) {
    setObjectName(QStringLiteral("ThumbListViewer"));
    order_->setSourceModel(model_);
    setModel(order_);
    setItemDelegate(new SlotDelegate(this));
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(false);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setIconSize(QSize(kSlotSize, kSlotSize));
    setGridSize(QSize(kCaptionWidth + 16, kSlotSize + 24));
    setSpacing(0);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(kSlotSize + 24);

    menu_->setObjectName(QStringLiteral("TntPopupMenu"));
    delete_ = menu_->addAction(QCoreApplication::translate("ThumbStrip", "Delete"));
    delete_->setObjectName(QStringLiteral("Delete1"));
    delete_->setShortcut(QKeySequence(Qt::Key_Delete));
    rename_ = menu_->addAction(QCoreApplication::translate("ThumbStrip", "Rename"));
    rename_->setObjectName(QStringLiteral("Rename1"));
    rename_->setShortcut(QKeySequence(Qt::Key_F2));
    for (QAction* action : {delete_, rename_}) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
    }
    auto* orders = new QActionGroup(this);
    addedOrder_ = new QAction(QCoreApplication::translate("ThumbStrip", "в порядке добавления"), this);
    addedOrder_->setObjectName(QStringLiteral("AddedOrder"));
    sharpestOrder_ = new QAction(QCoreApplication::translate("ThumbStrip", "сначала самые резкие"), this);
    sharpestOrder_->setObjectName(QStringLiteral("SharpestOrder"));
    for (QAction* action : {addedOrder_, sharpestOrder_}) {
        action->setCheckable(true);
        orders->addAction(action);
    }
    addedOrder_->setChecked(true);
    connect(addedOrder_, &QAction::triggered, this, [this] { SetOrder(StripOrder::Added); });
    connect(sharpestOrder_, &QAction::triggered, this, [this] { SetOrder(StripOrder::SharpestFirst); });
    // A slot whose picture got its scores may have to move.
    connect(model_, &QAbstractItemModel::dataChanged, order_, &SlotOrderModel::ScoresChanged);
    connect(model_, &QAbstractItemModel::rowsInserted, order_, &SlotOrderModel::ScoresChanged);

    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &ThumbStripView::SelectionChanged);
}

int ThumbStripView::SelectedSlot() const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : order_->mapToSource(selected.first()).row();
}

void ThumbStripView::SelectSlot(int index) {
    const QModelIndex item = order_->mapFromSource(model_->index(index));
    selectionModel()->setCurrentIndex(item, QItemSelectionModel::ClearAndSelect);
}

int ThumbStripView::SlotAt(int place) const { return order_->mapToSource(order_->index(place, 0)).row(); }

void ThumbStripView::StepSelection(int step) {
    const int count = order_->rowCount();
    if (count == 0) return;
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    const int place =
        selected.isEmpty() ? (step > 0 ? 0 : count - 1) : std::clamp(selected.first().row() + step, 0, count - 1);
    const QModelIndex item = order_->index(place, 0);
    selectionModel()->setCurrentIndex(item, QItemSelectionModel::ClearAndSelect);
    scrollTo(item);
}

void ThumbStripView::AppendOrderChoices() {
    menu_->addSeparator();
    menu_->addAction(addedOrder_);
    menu_->addAction(sharpestOrder_);
}

void ThumbStripView::SetOrder(StripOrder order) {
    order_->SetOrder(order);
    (order == StripOrder::Added ? addedOrder_ : sharpestOrder_)->setChecked(true);
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    if (!selected.isEmpty()) scrollTo(selected.first());
}

void ThumbStripView::mousePressEvent(QMouseEvent* event) {
    // The menu's commands act on the selected picture: a right click on a
    // slot selects it first, so that they act on the picture pointed at. One
    // beside the slots keeps the selection.
    if (event->button() == Qt::RightButton) {
        const QModelIndex under = indexAt(event->position().toPoint());
        if (under.isValid()) SelectSlot(order_->mapToSource(under).row());
        event->accept();
        return;
    }
    QListView::mousePressEvent(event);
}

void ThumbStripView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QListView::mouseReleaseEvent(event);
}

void ThumbStripView::keyPressEvent(QKeyEvent* event) {
    // One row of slots: every arrow walks along it, and Space belongs to the
    // blinking, not to the selection.
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up: StepSelection(-1); break;
        case Qt::Key_Right:
        case Qt::Key_Down: StepSelection(1); break;
        case Qt::Key_Space: emit BlinkKey(); break;
        default: QListView::keyPressEvent(event); return;
    }
    event->accept();
}

void ThumbStripView::contextMenuEvent(QContextMenuEvent* event) {
    menu_->popup(event->globalPos());
    event->accept();
}

}  // namespace orlenta::ui
