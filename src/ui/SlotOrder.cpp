#include "ui/SlotOrder.h"

namespace orlenta::ui {

bool SharperFirst(const SlotScores& a, int rowA, const SlotScores& b, int rowB) {
    if (a.known != b.known) return a.known;
    if (a.known) {
        if (a.sharpest != b.sharpest) return a.sharpest > b.sharpest;
        if (a.mean != b.mean) return a.mean > b.mean;
    }
    return rowA < rowB;
}

SlotOrderModel::SlotOrderModel(QObject* parent) : QSortFilterProxyModel(parent) {
    // Scores arrive one picture at a time; the order is redone on purpose
    // (ScoresChanged), not at every repaint of a slot.
    setDynamicSortFilter(false);
}

void SlotOrderModel::SetOrder(StripOrder order) {
    order_ = order;
    // Column -1 restores the source's own order.
    sort(order == StripOrder::Added ? -1 : 0, Qt::AscendingOrder);
}

void SlotOrderModel::ScoresChanged() {
    if (order_ == StripOrder::SharpestFirst) sort(0, Qt::AscendingOrder);
}

bool SlotOrderModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    if (!scores_) return left.row() < right.row();
    return SharperFirst(scores_(left.row()), left.row(), scores_(right.row()), right.row());
}

}  // namespace orlenta::ui
