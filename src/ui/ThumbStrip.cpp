#include "ui/ThumbStrip.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QIcon>
#include <QItemSelectionModel>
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
        case Qt::DecorationRole: {
            // The same picture when selected: the style would tint it, and a
            // photographer judges the colours of the thumbnail.
            const QPixmap& slot = slots_[static_cast<size_t>(index.row())];
            QIcon icon(slot);
            icon.addPixmap(slot, QIcon::Selected);
            return icon;
        }
        case Qt::DisplayRole:
        case Qt::ToolTipRole: {
            if (!captions_) return {};
            return captions_(index.row());
        }
        default: return {};
    }
}

ThumbStripView::ThumbStripView(QWidget* parent)
    : QListView(parent), model_(new ThumbStripModel(this)), menu_(new QMenu(this)) {
    setObjectName(QStringLiteral("ThumbListViewer"));
    setModel(model_);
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

    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &ThumbStripView::SelectionChanged);
}

int ThumbStripView::SelectedSlot() const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void ThumbStripView::SelectSlot(int index) {
    const QModelIndex item = model_->index(index);
    selectionModel()->setCurrentIndex(item, QItemSelectionModel::ClearAndSelect);
}

void ThumbStripView::mousePressEvent(QMouseEvent* event) {
    // The menu's commands act on the selected picture: a right click on a
    // slot selects it first, so that they act on the picture pointed at. One
    // beside the slots keeps the selection.
    if (event->button() == Qt::RightButton) {
        const QModelIndex under = indexAt(event->position().toPoint());
        if (under.isValid()) SelectSlot(under.row());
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

void ThumbStripView::contextMenuEvent(QContextMenuEvent* event) {
    menu_->popup(event->globalPos());
    event->accept();
}

}  // namespace orlenta::ui
