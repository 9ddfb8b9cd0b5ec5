#pragma once
// The thumbnail strip: one row of 96 x 96 slots flowing left to right under
// a horizontal scroll bar. Slot i shows picture i of the batch, wherever the
// chosen order puts it on screen; slots are only appended or replaced. The caption of a slot is asked for each time it
// is painted, so a renamed file shows its new name at the next paint.
#include <QAbstractListModel>
#include <QImage>
#include <QListView>
#include <QPixmap>
#include <functional>
#include <vector>

#include "ui/SlotOrder.h"

class QAction;
class QMenu;

namespace orlenta::ui {

class ThumbStripModel : public QAbstractListModel {
    Q_OBJECT
public:
    using CaptionSource = std::function<QString(int slot)>;

    explicit ThumbStripModel(QObject* parent = nullptr);

    void SetCaptionSource(CaptionSource source) { captions_ = std::move(source); }
    // The tool tip of a slot; the caption when there is none.
    void SetToolTipSource(CaptionSource source) { toolTips_ = std::move(source); }
    int SlotCount() const { return static_cast<int>(slots_.size()); }
    // Replaces slot Index, or appends it when Index equals SlotCount().
    void SetSlot(int index, const QImage& picture);
    const QPixmap& SlotPixmap(int index) const { return slots_[static_cast<size_t>(index)]; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<QPixmap> slots_;
    CaptionSource captions_;
    CaptionSource toolTips_;
};

class ThumbStripView : public QListView {
    Q_OBJECT
public:
    static constexpr int kSlotSize = 96;
    static constexpr int kHeight = 145;
    // Captions are shortened to this many pixels.
    static constexpr int kCaptionWidth = kSlotSize + 10;

    explicit ThumbStripView(QWidget* parent = nullptr);

    ThumbStripModel* Model() const { return model_; }
    SlotOrderModel* Order() const { return order_; }
    // Slots are numbered as the list is, whatever the order on screen.
    // -1 when no slot is selected.
    int SelectedSlot() const;
    void SelectSlot(int index);
    // The slot shown at Place (0 leftmost) in the current order.
    int SlotAt(int place) const;
    // Moves the selection Step places along the strip, stopping at its
    // ends; with nothing selected, the first or the last place is taken.
    void StepSelection(int step);
    void SetOrder(StripOrder order);
    // The two orders at the end of the context menu, below what the window
    // put there.
    void AppendOrderChoices();
    // The context menu (TntPopupMenu) and its two commands; their shortcuts
    // work while the strip has the keyboard focus.
    QMenu* ContextMenu() const { return menu_; }
    QAction* DeleteAction() const { return delete_; }
    QAction* RenameAction() const { return rename_; }
    QAction* AddedOrderAction() const { return addedOrder_; }
    QAction* SharpestOrderAction() const { return sharpestOrder_; }

signals:
    // The selection changed; SelectedSlot() tells the new one.
    void SelectionChanged();
    // Space was pressed on the strip.
    void BlinkKey();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    ThumbStripModel* model_;
    SlotOrderModel* order_;
    QMenu* menu_;
    QAction* delete_;
    QAction* rename_;
    QAction* addedOrder_;
    QAction* sharpestOrder_;
};

}  // namespace orlenta::ui
