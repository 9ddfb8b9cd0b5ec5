#pragma once
// The thumbnail strip: one row of 96 x 96 slots flowing left to right under
// a horizontal scroll bar. Slot i shows picture i of the batch; slots are
// only appended or replaced. The caption of a slot is asked for each time it
// is painted, so a renamed file shows its new name at the next paint.
#include <QAbstractListModel>
#include <QImage>
#include <QListView>
#include <QPixmap>
#include <functional>
#include <vector>

class QAction;
class QMenu;

namespace orlenta::ui {

class ThumbStripModel : public QAbstractListModel {
    Q_OBJECT
public:
    using CaptionSource = std::function<QString(int slot)>;

    explicit ThumbStripModel(QObject* parent = nullptr);

    void SetCaptionSource(CaptionSource source) { captions_ = std::move(source); }
    int SlotCount() const { return static_cast<int>(slots_.size()); }
    // Replaces slot Index, or appends it when Index equals SlotCount().
    void SetSlot(int index, const QImage& picture);
    const QPixmap& SlotPixmap(int index) const { return slots_[static_cast<size_t>(index)]; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<QPixmap> slots_;
    CaptionSource captions_;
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
    // -1 when no slot is selected.
    int SelectedSlot() const;
    void SelectSlot(int index);
    // The context menu (TntPopupMenu) and its two commands; their shortcuts
    // work while the strip has the keyboard focus.
    QMenu* ContextMenu() const { return menu_; }
    QAction* DeleteAction() const { return delete_; }
    QAction* RenameAction() const { return rename_; }

signals:
    // The selection changed; SelectedSlot() tells the new one.
    void SelectionChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    ThumbStripModel* model_;
    QMenu* menu_;
    QAction* delete_;
    QAction* rename_;
};

}  // namespace orlenta::ui
