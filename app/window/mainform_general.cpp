// The general page: transmitter and receiver functions, keys, switches, the action relay
// and the key-relay table.
#include "mainform.h"

#include "fixed_cells.h"
#include "key_relays.h"
#include "mainform_controls.h"
#include "settings_image.h"
#include "settings_map.h"

#include <QComboBox>
#include <QPainter>

using velko::EditImage;

namespace {

// The item of a list, or -1 when it shows none of the `items` a handler knows.
int itemOf(const QComboBox* list, int items)
{
    // With items 3, index 2 gives 2, while index 3 or -1 (no selection) gives -1, so callers reach
    // no case for it.
    const int item = list->currentIndex();
    return item >= 0 && item < items ? item : -1;
}

// What a list of one bit or one table byte stores for the item it shows.
template <typename Field>
void storeItem(const QComboBox* list, const Field& field)
{
    // The index is passed unchecked, -1 included, so the store decides what an empty list means.
    velko::StoreItem(EditImage, field, list->currentIndex());
}

// Grid cells drawn by the window's own handler, on the fixed colour the chrome gave the grid.
class KeyRelayCellDelegate : public velko::FixedCellsDelegate {
public:
    KeyRelayCellDelegate(const QColor& fixed, TMainForm* form, QTableWidget* grid)
        : FixedCellsDelegate(fixed, grid), form_(form), grid_(grid)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Save and restore keep this cell's brush, pen and font from leaking into the next cell
        // drawn with the same painter.
        painter->save();
        // Row 0 and column 0 are the header cells and take the grid's fixed colour; every other
        // cell takes the base colour.
        const bool fixedCell = index.row() == 0 || index.column() == 0;
        painter->setBrush(fixedCell ? fixedColour() : option.palette.color(QPalette::Base));
        const QPalette::ColorGroup group = option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        painter->setPen(option.palette.color(group, QPalette::Text));
        painter->setFont(option.font);
        // The form's handler does the actual drawing, filling with the brush and writing in the
        // pen set here.
        form_->KeyRelayTableDrawCell(grid_, index.column(), index.row(), option.rect, option.state, *painter);
        painter->restore();
    }

private:
    TMainForm* form_;
    QTableWidget* grid_;
};

} // namespace

void TMainForm::RunWithItem(QComboBox* list, ListHandler handler, int item)
{
    // setCurrentIndex does not emit activated, the signal bound in BindGeneralPage, so the handler
    // is called directly to store the new item.
    list->setCurrentIndex(item);
    (this->*handler)(list);
}

void TMainForm::KeyRelayModeChange(QComboBox* ems, ListHandler emsChange, int item, bool repeatShown)
{
    // The inhibit list is given the same item as the mode.
    RunWithItem(ems, emsChange, item);
    if (item == 0)
        ems->setEnabled(false); // a normal relay's inhibit is fixed
    if (repeatShown) {
        R0R1RepFunc->show();
        R0R1RepLabel->show();
    }
}

// ---- Transmitter and receiver ----

void TMainForm::OpenModeFuncChange(QObject*)
{
    // Only "開機鍵開機" is offered to the units: power-on mode 01 whatever was picked.
    velko::StoreOpenModeFunc(EditImage);
    // Whatever the user picked, the list is set back to item 1 so it shows what was stored.
    OpenModeFunc->setCurrentIndex(1);
}

void TMainForm::TxModeFuncChange(QObject*)
{
    // Both lists are enabled first, so any item other than 0 or 8 leaves them usable again after
    // an earlier lock.
    PassiveEMSFunc->setEnabled(true);
    SleepEMSFunc->setEnabled(true);

    const int item = itemOf(TxModeFunc, 9);
    // The duty-cycle index goes along, as DutyCycleFuncChange passes the mode index, so changing
    // either list stores the pair as it now stands.
    velko::StoreTxModeFunc(EditImage, item, DutyCycleFunc->currentIndex());
    if (item == 0) {
        // Not continuous: the power-saving choice decides the transmission time, and a unit
        // that sleeps between transmissions always shuts off passively without powering off.
        RunWithItem(SleepEMSFunc, &TMainForm::SleepEMSFuncChange, 1);
        SleepEMSFunc->setEnabled(false);
        RunWithItem(PassiveEMSFunc, &TMainForm::PassiveEMSFuncChange, 0);
        PassiveEMSFunc->setEnabled(false);
    } else if (item == 8) {
        RunWithItem(SleepEMSFunc, &TMainForm::SleepEMSFuncChange, 1);
        SleepEMSFunc->setEnabled(false);
    }
}

void TMainForm::DutyCycleFuncChange(QObject*)
{
    velko::StoreDutyCycleFunc(EditImage, DutyCycleFunc->currentIndex(), TxModeFunc->currentIndex());
}

void TMainForm::SleepEMSFuncChange(QObject*) { storeItem(SleepEMSFunc, velko::SleepEMSFuncField); }

void TMainForm::LEDGleamFuncChange(QObject*) { velko::StoreLEDGleamFunc(EditImage, LEDGleamFunc->currentIndex()); }

void TMainForm::TxRemoteFuncChange(QObject*) { storeItem(TxRemoteFunc, velko::TxRemoteFuncField); }

void TMainForm::PassiveEMSFuncChange(QObject*) { storeItem(PassiveEMSFunc, velko::PassiveEMSFuncField); }

void TMainForm::PassiveTimeFuncChange(QObject*) { storeItem(PassiveTimeFunc, velko::PassiveTimeFuncField); }

void TMainForm::AutoOffFuncChange(QObject*) { velko::StoreAutoOffFunc(EditImage, AutoOffFunc->currentIndex()); }

void TMainForm::RxRemoteFuncChange(QObject*) { storeItem(RxRemoteFunc, velko::RxRemoteFuncField); }

// ---- Keys ----

void TMainForm::KeyRelaysChanged()
{
    SetKeyRelayTable();
    // The table is rebuilt every time, but the allocation is redrawn only once ReadUnitSettings
    // has set SettingsLoaded to 1.
    if (SettingsLoaded == 1)
        Modify_Allocation_Draw();
}

void TMainForm::R0FuncChange(QObject*)
{
    const int item = itemOf(R0Func, 3);
    velko::StoreR0Func(EditImage, item);
    // All optional widgets are hidden first, and each case shows only what it needs; an unknown
    // item (-1) leaves them all hidden.
    for (QWidget* w : std::initializer_list<QWidget*>{InchTime, InchTimeLabel, R0R1RepFunc, R0R1RepLabel})
        w->hide();
    R0EMS->setEnabled(true);

    // R1's item 2 means not in use, so the repetition choice is offered only while R1 is in use.
    const bool r1InUse = R1Func->currentIndex() != 2;
    switch (item) {
    case 0: // normal
    case 1: // latching
        KeyRelayModeChange(R0EMS, &TMainForm::R0EMSChange, item, r1InUse);
        break;
    case 2: // inching: no relay, no inhibit
        RunWithItem(R0EMS, &TMainForm::R0EMSChange, 1);
        R0EMS->setEnabled(false);
        InchTime->show();
        InchTimeLabel->show();
        break;
    default: break;
    }
    KeyRelaysChanged();
}

void TMainForm::InchTimeChange(QObject*) { storeItem(InchTime, velko::InchTimeField); }

void TMainForm::R0EMSChange(QObject*) { storeItem(R0EMS, velko::R0EMSField); }

void TMainForm::R1FuncChange(QObject*)
{
    const int item = itemOf(R1Func, 3);
    velko::StoreR1Func(EditImage, item);
    R1EMS->setEnabled(true);

    // With R0 inching, the repetition choice stays hidden even when R1 is in use.
    const bool r0Inching = R0Func->currentIndex() == 2;
    switch (item) {
    case 0: // normal
    case 1: // latching
        KeyRelayModeChange(R1EMS, &TMainForm::R1EMSChange, item, !r0Inching);
        break;
    case 2: // not in use
        RunWithItem(R1EMS, &TMainForm::R1EMSChange, 1);
        R1EMS->setEnabled(false);
        // This hides the repetition choice but leaves InchTime as R0 set it.
        R0R1RepFunc->hide();
        R0R1RepLabel->hide();
        break;
    default: break;
    }
    KeyRelaysChanged();
}

void TMainForm::R1EMSChange(QObject*) { storeItem(R1EMS, velko::R1EMSField); }

void TMainForm::R0R1RepFuncChange(QObject*) { velko::StoreR0R1RepFunc(EditImage, R0R1RepFunc->currentIndex()); }

// ---- Switches ----

void TMainForm::SwitchPositionChange(int position)
{
    struct Position {
        QComboBox* list;
        const velko::BitListField& field;
        QComboBox* ems;
        ListHandler emsChange;
        QComboBox* other;
        QComboBox* centre;
        ListHandler centreChange;
        bool aPosition;
    };
    const Position positions[] = {
        {SwBFunc, velko::SwBFuncField, SwBEMS, &TMainForm::SwBEMSChange, SwB1Func, SwBABFunc,
         &TMainForm::SwBABFuncChange, true},
        {SwB1Func, velko::SwB1FuncField, SwB1EMS, &TMainForm::SwB1EMSChange, SwBFunc, SwBABFunc,
         &TMainForm::SwBABFuncChange, false},
        {SwCFunc, velko::SwCFuncField, SwCEMS, &TMainForm::SwCEMSChange, SwC1Func, SwCABFunc,
         &TMainForm::SwCABFuncChange, true},
        {SwC1Func, velko::SwC1FuncField, SwC1EMS, &TMainForm::SwC1EMSChange, SwCFunc, SwCABFunc,
         &TMainForm::SwCABFuncChange, false},
    };
    // The position indexes the table above: 0 and 1 are SwB and SwB1, 2 and 3 are SwC and SwC1.
    const Position& p = positions[position];

    // Both lists are enabled and the item stored before the case decides which to lock again.
    p.ems->setEnabled(true);
    p.centre->setEnabled(true);
    storeItem(p.list, p.field);
    switch (itemOf(p.list, 2)) {
    case 0: // in use: "= A+B" needs the other position too
        if (p.other->currentIndex() == 1) {
            RunWithItem(p.centre, p.centreChange, 1);
            p.centre->setEnabled(false);
        }
        break;
    case 1: // not in use
        RunWithItem(p.centre, p.centreChange, 1);
        p.centre->setEnabled(false);
        // An A position that is not in use while its partner is in use only disables its inhibit
        // and keeps its value; otherwise the inhibit is forced to 0, as when SwB1 is set to not in
        // use.
        if (p.aPosition && p.other->currentIndex() == 0) {
            p.ems->setEnabled(false);
        } else {
            RunWithItem(p.ems, p.emsChange, 0);
            p.ems->setEnabled(false);
        }
        break;
    default: break;
    }
    KeyRelaysChanged();
}

void TMainForm::SwBFuncChange(QObject*) { SwitchPositionChange(0); }
void TMainForm::SwB1FuncChange(QObject*) { SwitchPositionChange(1); }
void TMainForm::SwCFuncChange(QObject*) { SwitchPositionChange(2); }
void TMainForm::SwC1FuncChange(QObject*) { SwitchPositionChange(3); }

void TMainForm::SwBABFuncChange(QObject*) { storeItem(SwBABFunc, velko::SwBABFuncField); }

void TMainForm::SwCABFuncChange(QObject*) { storeItem(SwCABFunc, velko::SwCABFuncField); }

void TMainForm::SwBEMSChange(QObject*) { storeItem(SwBEMS, velko::SwBEMSField); }

void TMainForm::SwB1EMSChange(QObject*) { storeItem(SwB1EMS, velko::SwB1EMSField); }

void TMainForm::SwCEMSChange(QObject*) { storeItem(SwCEMS, velko::SwCEMSField); }

void TMainForm::SwC1EMSChange(QObject*) { storeItem(SwC1EMS, velko::SwC1EMSField); }

// ---- Action relay ----

void TMainForm::ARRelaySelectChange(QObject*)
{
    // The time is hidden first and shown again only for item 0, so any other item, -1 included,
    // leaves it hidden.
    AR_Time->hide();
    ARTimeLabel->hide();
    velko::StoreARRelaySelect(EditImage, ARRelaySelect->currentIndex());
    if (ARRelaySelect->currentIndex() == 0) {
        AR_Time->show();
        ARTimeLabel->show();
    }
    KeyRelaysChanged();
}

void TMainForm::AR_TimeChange(QObject*) { storeItem(AR_Time, velko::AR_TimeField); }

// ---- The key-relay table ----

void TMainForm::SetKeyRelayTable()
{
    const velko::KeyRelayNumbering numbering = velko::NumberKeyRelays(EditImage);
    // The count is shared through velko; the extra column is the header column 0. For example,
    // three relays give four columns with relays in columns 1 to 3.
    velko::KeyRelayCount = numbering.count();
    KeyRelayTable->setColumnCount(numbering.count() + 1);
    for (int n = 1; n <= numbering.count(); ++n) {
        velko::SetCellText(KeyRelayTable, 0, n, QString::fromStdString(velko::KeyRelayName(n)));
        // A relay of a bit that names no key shows no name, not one left from before.
        velko::SetCellText(KeyRelayTable, 1, n,
                           QString::fromStdString(numbering.relays[static_cast<std::size_t>(n - 1)].name));
    }
    KeyRelayTable->resize(velko::KeyRelayGridWidth(numbering.count()), KeyRelayTable->height());
    // The numbering is stored back into the image after the grid shows it, so image and table
    // agree.
    velko::StoreKeyRelays(EditImage, numbering);
}

void TMainForm::KeyRelayTableDrawCell(QObject*, int ACol, int ARow, const QRect&, QStyle::State, QPainter& Canvas)
{
    // The cell's rectangle is taken from the table itself rather than from the passed one.
    const QRect cell = KeyRelayTable->visualRect(KeyRelayTable->model()->index(ARow, ACol));
    Canvas.fillRect(cell, Canvas.brush());
    const QString text = velko::CellText(KeyRelayTable, ARow, ACol);
    // The text's baseline sits 2 px plus the font ascent below the top, 4 px in from the left.
    Canvas.drawText(QPoint(cell.left() + 4, cell.top() + 2 + Canvas.fontMetrics().ascent()), text);
}

void TMainForm::BindKeyRelayTableDrawing()
{
    QColor fixed = palette().color(QPalette::Button);
    // The colour BuildChrome gave the grid is kept when its delegate is a FixedCellsDelegate;
    // otherwise the button colour is used.
    if (const auto* chrome = dynamic_cast<const velko::FixedCellsDelegate*>(KeyRelayTable->itemDelegate()))
        fixed = chrome->fixedColour();
    // The 41-px cells are made for the small grid font: "SW 1A" fits in one.
    QFont small = KeyRelayTable->font();
    small.setPixelSize(11);
    KeyRelayTable->setFont(small);
    QAbstractItemDelegate* previous = KeyRelayTable->itemDelegate();
    KeyRelayTable->setItemDelegate(new KeyRelayCellDelegate(fixed, this, KeyRelayTable));
    // The old delegate is deleted only when the table owns it, and deleteLater defers that until
    // the event loop runs again.
    if (previous && previous->parent() == KeyRelayTable)
        previous->deleteLater();
}

void TMainForm::BindGeneralPage()
{
    const struct {
        QComboBox* list;
        ListHandler change;
    } lists[] = {
        {OpenModeFunc, &TMainForm::OpenModeFuncChange},
        {TxModeFunc, &TMainForm::TxModeFuncChange},
        {DutyCycleFunc, &TMainForm::DutyCycleFuncChange},
        {SleepEMSFunc, &TMainForm::SleepEMSFuncChange},
        {LEDGleamFunc, &TMainForm::LEDGleamFuncChange},
        {TxRemoteFunc, &TMainForm::TxRemoteFuncChange},
        {PassiveEMSFunc, &TMainForm::PassiveEMSFuncChange},
        {PassiveTimeFunc, &TMainForm::PassiveTimeFuncChange},
        {AutoOffFunc, &TMainForm::AutoOffFuncChange},
        {RxRemoteFunc, &TMainForm::RxRemoteFuncChange},
        {R0Func, &TMainForm::R0FuncChange},
        {R1Func, &TMainForm::R1FuncChange},
        {R0EMS, &TMainForm::R0EMSChange},
        {R1EMS, &TMainForm::R1EMSChange},
        {InchTime, &TMainForm::InchTimeChange},
        {R0R1RepFunc, &TMainForm::R0R1RepFuncChange},
        {SwBFunc, &TMainForm::SwBFuncChange},
        {SwB1Func, &TMainForm::SwB1FuncChange},
        {SwCFunc, &TMainForm::SwCFuncChange},
        {SwC1Func, &TMainForm::SwC1FuncChange},
        {SwBEMS, &TMainForm::SwBEMSChange},
        {SwB1EMS, &TMainForm::SwB1EMSChange},
        {SwCEMS, &TMainForm::SwCEMSChange},
        {SwC1EMS, &TMainForm::SwC1EMSChange},
        {SwBABFunc, &TMainForm::SwBABFuncChange},
        {SwCABFunc, &TMainForm::SwCABFuncChange},
        {ARRelaySelect, &TMainForm::ARRelaySelectChange},
        {AR_Time, &TMainForm::AR_TimeChange},
    };
    // activated fires only on user choices, so the programmatic changes made through RunWithItem
    // do not trigger a handler twice.
    for (const auto& l : lists)
        connect(l.list, &QComboBox::activated, this,
                [this, list = l.list, change = l.change] { (this->*change)(list); });
    BindKeyRelayTableDrawing();
}
