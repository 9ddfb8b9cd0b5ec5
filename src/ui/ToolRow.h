#pragma once
// The band of tools under the strip: the blink button (a small sharpness map
// as its picture), the open button and the update-check button. Its context
// menu offers "Выход".
#include <QRgb>
#include <QString>
#include <QWidget>
#include <vector>

class QAction;
class QMenu;
class QToolButton;

namespace orlenta::ui {

class ToolRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 38;

    explicit ToolRow(QWidget* parent = nullptr);

    QToolButton* BlinkButton() const { return blink_; }  // TntSpeedButton
    QToolButton* CheckButton() const { return check_; }  // TntSpeedButtonFile
    QToolButton* OpenButton() const { return open_; }
    // The map's three colours and what they mean, beside the blink button.
    QWidget* Legend() const { return legend_; }
    // Opens pictures through a file dialog; Ctrl+O.
    QAction* OpenAction() const { return openAction_; }
    QAction* ExitAction() const { return exit_; }  // N1

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QToolButton* blink_;
    QToolButton* check_;
    QToolButton* open_;
    QWidget* legend_;
    QAction* openAction_;
    QMenu* menu_;
    QAction* exit_;
};

// A swatch of each map colour, 0xAARRGGBB, with its word, in the map's
// order from sharp to soft.
struct LegendEntry {
    QRgb colour;
    QString word;
};
std::vector<LegendEntry> MapLegendEntries();

// The 32 x 32 picture of the blink button: a little red / yellow / green map.
QPixmap BlinkButtonPicture();

}  // namespace orlenta::ui
