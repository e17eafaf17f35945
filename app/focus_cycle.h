// Moving the keyboard between the window's areas: F6 and Shift+F6 go round the areas that are
// shown (the board first, then the palette, the Problems panel and whatever else is added), and
// Escape in any area but the board brings the keyboard back to the board. F10 opens the menu bar.
#pragma once

#include <QObject>

#include <functional>
#include <vector>

class QMainWindow;
class QWidget;

namespace editor {

class FocusCycle : public QObject {
    Q_OBJECT

public:
    // The cycle of `window`, starting at the board; the keys are the window's.
    FocusCycle(QMainWindow *window, QWidget *board);

    // An area after the ones added before: `area` gives the widget that takes the keyboard, or
    // null while the area is not shown; it is asked anew at each step, so an area may be made
    // late. Escape in that widget (or in one inside it) returns to the board.
    void add(std::function<QWidget *()> area);

    // One step forward (F6) or back (Shift+F6) from the area that has the keyboard; from outside
    // every area, forward goes to the board.
    void step(int direction);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The index of the area holding `widget`, or -1.
    int _area_of(const QWidget *widget) const;
    void _enter(QWidget *widget);

    QWidget *_board;
    std::vector<std::function<QWidget *()>> _areas;
};

} // namespace editor
