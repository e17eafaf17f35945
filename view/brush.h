// The current item: the palette item that presses paint with. The editing tools' host owns it and
// decides when it changes (the letter keys, Tab and Space, Alt-clicks, the Pick tool); the
// palette chooses on it; the view's hover outline, the palette's frame and the status line
// follow it.
#pragma once

#include "model/cell_types.h"

#include <QObject>

namespace level_widget {

class Brush : public QObject {
    Q_OBJECT

public:
    explicit Brush(QObject *parent = nullptr) : QObject(parent) {}

    cell_types::CellType item() const { return _item; }
    void set_item(cell_types::CellType item);

Q_SIGNALS:
    void itemChanged(cell_types::CellType item);

private:
    cell_types::CellType _item = cell_types::CellType::SPAWNER_UP;
};

} // namespace level_widget
