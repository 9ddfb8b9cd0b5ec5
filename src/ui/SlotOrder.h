#pragma once
// The order in which the strip shows its slots: a view of the list, never a
// change of it, so slot i is picture i whatever the order on screen. In the
// order added (the list's own) or the sharpest first: by the sharpest score,
// then the mean, higher first; pictures without scores follow, each group in
// the order added.
#include <QSortFilterProxyModel>
#include <functional>

namespace orlenta::ui {

struct SlotScores {
    bool known = false;  // false until the picture is analysed
    double sharpest = 0.0;
    double mean = 0.0;
};

enum class StripOrder { Added, SharpestFirst };

// True when the picture with A goes before the one with B in the sharpest-
// first order (Rows: their places in the list, the last tie-break).
bool SharperFirst(const SlotScores& a, int rowA, const SlotScores& b, int rowB);

class SlotOrderModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using ScoreSource = std::function<SlotScores(int slot)>;

    explicit SlotOrderModel(QObject* parent = nullptr);

    void SetScoreSource(ScoreSource source) { scores_ = std::move(source); }
    void SetOrder(StripOrder order);
    StripOrder Order() const { return order_; }
    // Sorts again after scores changed (only the sharpest-first order moves).
    void ScoresChanged();

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    ScoreSource scores_;
    StripOrder order_ = StripOrder::Added;
};

}  // namespace orlenta::ui
