#pragma once
// The band of tools under the strip: the blink button (a small sharpness map
// as its picture) and the update-check button. Its context menu offers
// "Выход".
#include <QWidget>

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
    QAction* ExitAction() const { return exit_; }        // N1
    QMenu* ExitMenu() const { return menu_; }            // TntPopupMenuFile

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QToolButton* blink_;
    QToolButton* check_;
    QMenu* menu_;
    QAction* exit_;
};

// The 32 x 32 picture of the blink button: a little red / yellow / green map.
QPixmap BlinkButtonPicture();

}  // namespace orlenta::ui
