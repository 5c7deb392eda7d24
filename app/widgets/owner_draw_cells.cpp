#include "owner_draw_cells.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTableWidget>

#include <algorithm>

namespace velko {

OwnerDrawCells::OwnerDrawCells(QTableWidget* grid, const QColor& fixed)
    : QStyledItemDelegate(grid), grid_(grid), fixed_(fixed)
{
    grid->setItemDelegate(this);
    grid->viewport()->installEventFilter(this);
    grid->installEventFilter(this);
    // Tab stops on the grid and then leaves it, as everywhere else in the window.
    grid->setFocusPolicy(Qt::TabFocus);
    grid->setTabKeyNavigation(false);
    // A lowered count takes rows away from under the keyboard's cell.
    connect(grid->model(), &QAbstractItemModel::rowsRemoved, this, [this] { moveFocusCell(focusColumn_, focusRow_); });
}

void OwnerDrawCells::setFixedRows(int rows)
{
    fixedRows_ = rows;
    moveFocusCell(focusColumn_, focusRow_);
}

// Row 0 holds the column captions even when a lone row is no longer fixed.
int OwnerDrawCells::firstFocusRow() const { return std::max(fixedRows_, 1); }

bool OwnerDrawCells::hasFocusCell() const
{
    return focusRow_ < grid_->rowCount() && focusColumn_ < grid_->columnCount();
}

// Keeps the keyboard's cell on the non-fixed cells: a grid without such a row keeps it on
// its first data row, ready for the rows to come back.
void OwnerDrawCells::moveFocusCell(int column, int row)
{
    column = std::max(fixedCols_, std::min(column, grid_->columnCount() - 1));
    row = std::max(firstFocusRow(), std::min(row, grid_->rowCount() - 1));
    if (column == focusColumn_ && row == focusRow_)
        return;
    focusColumn_ = column;
    focusRow_ = row;
    grid_->viewport()->update();
}

void OwnerDrawCells::selectCell(int column, int row)
{
    bool canSelect = true;
    if (onSelectCell)
        onSelectCell(column, row, canSelect);
    if (canSelect)
        grid_->setCurrentCell(row, column);
}

void OwnerDrawCells::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool fixed = index.row() < fixedRows_ || index.column() < fixedCols_;
    painter->fillRect(option.rect, fixed ? fixed_ : grid_->palette().color(QPalette::Base));
    if (!onDrawCell)
        return;
    painter->save();
    onDrawCell(index.column(), index.row(), option.rect, *painter);
    painter->restore();
    // The view's current cell never moves, so the frame marks the keyboard's own cell.
    if (grid_->hasFocus() && hasFocusCell() && index.row() == focusRow_ && index.column() == focusColumn_) {
        painter->save();
        painter->setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(option.rect.adjusted(1, 1, -2, -2));
        painter->restore();
    }
}

bool OwnerDrawCells::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grid_)
        return gridEvent(event);
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        // The second press of a double click: the first press has already toggled the cell.
        return true;
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return true;
        const QModelIndex index = grid_->indexAt(mouse->position().toPoint());
        if (!index.isValid() || index.row() < fixedRows_ || index.column() < fixedCols_)
            return true;
        selectCell(index.column(), index.row());
        // Space goes on where the mouse left off.
        if (index.row() >= firstFocusRow())
            moveFocusCell(index.column(), index.row());
        return true;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove: return true; // the view would track the press it never saw
    default: return false;               // the viewport is not an editor: leave the rest to it
    }
}

bool OwnerDrawCells::gridEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        // The view would move its current cell to the first one on a Tab into it.
        grid_->viewport()->update();
        return true;
    case QEvent::KeyPress:
        if (keyPress(static_cast<QKeyEvent*>(event)))
            return true;
        // Tab and Shift+Tab leave the grid; the view would move its current cell behind the
        // owner's back on the rest, so they go on to the window as if the grid had none.
        if (const int key = static_cast<QKeyEvent*>(event)->key(); key == Qt::Key_Tab || key == Qt::Key_Backtab)
            return false;
        event->ignore();
        return true;
    default: return false;
    }
}

// The keys the grid takes for itself. Enter is not one: a second press of a toggle undoes
// the first, and nowhere in the window does Enter act, so it stays the window's.
bool OwnerDrawCells::keyPress(const QKeyEvent* key)
{
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || !hasFocusCell())
        return false;
    switch (key->key()) {
    case Qt::Key_Left: moveFocusCell(focusColumn_ - 1, focusRow_); return true;
    case Qt::Key_Right: moveFocusCell(focusColumn_ + 1, focusRow_); return true;
    case Qt::Key_Up: moveFocusCell(focusColumn_, focusRow_ - 1); return true;
    case Qt::Key_Down: moveFocusCell(focusColumn_, focusRow_ + 1); return true;
    case Qt::Key_Space:
        // A held Space repeats its press: the cell toggles once, as for one click.
        if (!key->isAutoRepeat())
            selectCell(focusColumn_, focusRow_);
        return true;
    default: return false;
    }
}

OwnerDrawCells* OwnerDraw(const QTableWidget* grid) { return dynamic_cast<OwnerDrawCells*>(grid->itemDelegate()); }

} // namespace velko
