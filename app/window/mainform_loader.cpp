// Loading an image into the pages: every list, grid and edit set from BaselineImage, each
// list's handler run right after it so that EditImage holds what the pages show.
//
// The load runs to its end without giving the event loop a turn: nothing in here paints or
// processes events, and what the handlers want repainted is painted once, afterwards.
#include "image_decode.h"
#include "mainform.h"
#include "mainform_controls.h"
#include "settings_image.h"
#include "settings_map.h"

#include <QComboBox>

#include <span>

using namespace velko;

namespace {

using Handler = void (TMainForm::*)(QObject*);
using CellClick = void (TMainForm::*)(QObject*, int, int, bool&);

// A list of the load: the item its stored bytes pick, and its handler.
struct ListStep {
    QComboBox* Ui::TMainForm::*list;
    ItemPick (*item)(const SegmentImage&);
    Handler change;
};

template <int Group>
ItemPick relayCountItem(const SegmentImage& image)
{
    return RelayCountItem(image, Group);
}
template <int Group>
ItemPick interLockItem(const SegmentImage& image)
{
    return InterLockItem(image, Group);
}
template <LeverDirection Lever>
ItemPick accTimeItem(const SegmentImage& image)
{
    return ReadItem(image, LeverAccTimeField[Lever]);
}
template <LeverDirection Lever>
ItemPick inchTimeItem(const SegmentImage& image)
{
    return ReadItem(image, LeverInchTimeField[Lever]);
}

// The lists of the pages in the order they are loaded, the handlers' order.
const ListStep PageLists[] = {
    // Transmitter and receiver functions.
    {&Ui::TMainForm::TxModeFunc, TxModeFuncItem, &TMainForm::TxModeFuncChange},
    {&Ui::TMainForm::DutyCycleFunc, DutyCycleFuncItem, &TMainForm::DutyCycleFuncChange},
    {&Ui::TMainForm::SleepEMSFunc, SleepEMSFuncItem, &TMainForm::SleepEMSFuncChange},
    {&Ui::TMainForm::LEDGleamFunc, LEDGleamFuncItem, &TMainForm::LEDGleamFuncChange},
    {&Ui::TMainForm::TxRemoteFunc, TxRemoteFuncItem, &TMainForm::TxRemoteFuncChange},
    {&Ui::TMainForm::PassiveEMSFunc, PassiveEMSFuncItem, &TMainForm::PassiveEMSFuncChange},
    {&Ui::TMainForm::PassiveTimeFunc, PassiveTimeFuncItem, &TMainForm::PassiveTimeFuncChange},
    {&Ui::TMainForm::AutoOffFunc, AutoOffFuncItem, &TMainForm::AutoOffFuncChange},
    {&Ui::TMainForm::RxRemoteFunc, RxRemoteFuncItem, &TMainForm::RxRemoteFuncChange},
    // Special functions.
    {&Ui::TMainForm::LowBattFunc, LowBattFuncItem, &TMainForm::LowBattFuncChange},
    {&Ui::TMainForm::LowBattEMSFunc, LowBattEMSFuncItem, &TMainForm::LowBattEMSFuncChange},
    {&Ui::TMainForm::EMSCounterFunc, EMSCounterFuncItem, &TMainForm::EMSCounterFuncChange},
    {&Ui::TMainForm::BattCounterFunc, BattCounterFuncItem, &TMainForm::BattCounterFuncChange},
    // Keys, switches and the action relay.
    {&Ui::TMainForm::R1Func, R1FuncItem, &TMainForm::R1FuncChange},
    {&Ui::TMainForm::R0Func, R0FuncItem, &TMainForm::R0FuncChange},
    {&Ui::TMainForm::ARRelaySelect, ARRelaySelectItem, &TMainForm::ARRelaySelectChange},
    {&Ui::TMainForm::AR_Time, AR_TimeItem, &TMainForm::AR_TimeChange},
    {&Ui::TMainForm::R1EMS, R1EMSItem, &TMainForm::R1EMSChange},
    {&Ui::TMainForm::R0EMS, R0EMSItem, &TMainForm::R0EMSChange},
    {&Ui::TMainForm::R0R1RepFunc, R0R1RepFuncItem, &TMainForm::R0R1RepFuncChange},
    {&Ui::TMainForm::SwBFunc, SwBFuncItem, &TMainForm::SwBFuncChange},
    {&Ui::TMainForm::SwB1Func, SwB1FuncItem, &TMainForm::SwB1FuncChange},
    {&Ui::TMainForm::SwCFunc, SwCFuncItem, &TMainForm::SwCFuncChange},
    {&Ui::TMainForm::SwC1Func, SwC1FuncItem, &TMainForm::SwC1FuncChange},
    {&Ui::TMainForm::SwBEMS, SwBEMSItem, &TMainForm::SwBEMSChange},
    {&Ui::TMainForm::SwB1EMS, SwB1EMSItem, &TMainForm::SwB1EMSChange},
    {&Ui::TMainForm::SwCEMS, SwCEMSItem, &TMainForm::SwCEMSChange},
    {&Ui::TMainForm::SwC1EMS, SwC1EMSItem, &TMainForm::SwC1EMSChange},
    {&Ui::TMainForm::SwBABFunc, SwBABFuncItem, &TMainForm::SwBABFuncChange},
    {&Ui::TMainForm::SwCABFunc, SwCABFuncItem, &TMainForm::SwCABFuncChange},
    {&Ui::TMainForm::InchTime, InchTimeItem, &TMainForm::InchTimeChange},
    // Relay counts; a stored count above 16 leaves its list with no item.
    {&Ui::TMainForm::UDRelayCount, relayCountItem<UD>, &TMainForm::UDRelayCountChange},
    {&Ui::TMainForm::LRRelayCount, relayCountItem<LR>, &TMainForm::LRRelayCountChange},
    {&Ui::TMainForm::SNRelayCount, relayCountItem<SN>, &TMainForm::SNRelayCountChange},
    {&Ui::TMainForm::EWRelayCount, relayCountItem<EW>, &TMainForm::EWRelayCountChange},
    // Acceleration delays, then inching times, of each lever direction.
    {&Ui::TMainForm::UpAccTime, accTimeItem<Up>, &TMainForm::UpAccTimeChange},
    {&Ui::TMainForm::DownAccTime, accTimeItem<Down>, &TMainForm::DownAccTimeChange},
    {&Ui::TMainForm::LeftAccTime, accTimeItem<Left>, &TMainForm::LeftAccTimeChange},
    {&Ui::TMainForm::RightAccTime, accTimeItem<Right>, &TMainForm::RightAccTimeChange},
    {&Ui::TMainForm::NorthAccTime, accTimeItem<North>, &TMainForm::NorthAccTimeChange},
    {&Ui::TMainForm::SouthAccTime, accTimeItem<South>, &TMainForm::SouthAccTimeChange},
    {&Ui::TMainForm::WestAccTime, accTimeItem<West>, &TMainForm::WestAccTimeChange},
    {&Ui::TMainForm::EastAccTime, accTimeItem<East>, &TMainForm::EastAccTimeChange},
    {&Ui::TMainForm::UpInchTime, inchTimeItem<Up>, &TMainForm::UpInchTimeChange},
    {&Ui::TMainForm::DownInchTime, inchTimeItem<Down>, &TMainForm::DownInchTimeChange},
    {&Ui::TMainForm::LeftInchTime, inchTimeItem<Left>, &TMainForm::LeftInchTimeChange},
    {&Ui::TMainForm::RightInchTime, inchTimeItem<Right>, &TMainForm::RightInchTimeChange},
    {&Ui::TMainForm::NorthInchTime, inchTimeItem<North>, &TMainForm::NorthInchTimeChange},
    {&Ui::TMainForm::SouthInchTime, inchTimeItem<South>, &TMainForm::SouthInchTimeChange},
    {&Ui::TMainForm::WestInchTime, inchTimeItem<West>, &TMainForm::WestInchTimeChange},
    {&Ui::TMainForm::EastInchTime, inchTimeItem<East>, &TMainForm::EastInchTimeChange},
};

// The interlocks, loaded after the battery edits.
const ListStep InterLockLists[] = {
    {&Ui::TMainForm::UD_InterLock, interLockItem<UD>, &TMainForm::UD_InterLockChange},
    {&Ui::TMainForm::LR_InterLock, interLockItem<LR>, &TMainForm::LR_InterLockChange},
    {&Ui::TMainForm::EW_InterLock, interLockItem<EW>, &TMainForm::EW_InterLockChange},
    {&Ui::TMainForm::SN_InterLock, interLockItem<SN>, &TMainForm::SN_InterLockChange},
};

// A list takes the item of the stored value, or keeps its own when the value is none of its
// items; its handler runs either way, right after it.
void loadLists(TMainForm& form, const SegmentImage& base, std::span<const ListStep> steps)
{
    for (const ListStep& step : steps) {
        QComboBox* list = form.*step.list;
        if (const ItemPick item = step.item(base))
            list->setCurrentIndex(*item);
        (form.*step.change)(list);
    }
}

// Each grid cleared, then every stored mask bit clicked into it, whatever the count.
void loadRelayGrids(TMainForm& form, const SegmentImage& base)
{
    const struct {
        int group;
        QTableWidget* grid;
        CellClick click;
    } grids[] = {
        {UD, form.UDRelayTable, &TMainForm::UDRelayTableSelectCell},
        {LR, form.LRRelayTable, &TMainForm::LRRelayTableSelectCell},
        {SN, form.SNRelayTable, &TMainForm::SNRelayTableSelectCell},
        {EW, form.EWRelayTable, &TMainForm::EWRelayTableSelectCell},
    };
    for (const auto& g : grids) {
        for (int position = 0; position < RelayPositions; ++position)
            for (int relay = 0; relay < RelaysPerPosition; ++relay)
                RelayAssign[RelayAssignIndex(g.group, position, relay)] = 0;
        g.grid->viewport()->update();
        ClearRelayMasks(EditImage, g.group);
        for (const GridCell& cell : RelayMaskCells(base, g.group)) {
            bool canSelect = true;
            (form.*g.click)(g.grid, cell.column, cell.row, canSelect);
        }
    }
}

// The stored counts win over what the handlers worked out.
void loadRelayCounts(const SegmentImage& base)
{
    KeyRelayCount = At(base, KeyRelayCountField);
    for (int group = 0; group < AxisGroups; ++group)
        AxisRelayNum(group) = At(base, RelayCountField[group]);
    CopyRelayCounts(EditImage, base);
}

// Battery edits; the key handlers do not run. A pair's band words come with its high edit.
void loadBatteryEdits(TMainForm& form, const SegmentImage& base)
{
    const struct {
        QLineEdit* edit;
        int field; // of BatteryVoltsField
        const ImageByte* bandWords;
    } batteries[] = {
        {form.BattUp, 0, &UpperBandWords},
        {form.BattUp1, 1, nullptr},
        {form.BattDown, 2, &LowerBandWords},
        {form.BattDown1, 3, nullptr},
    };
    for (const auto& b : batteries) {
        const ImageByte volts = BatteryVoltsField[b.field];
        CopyBytes(EditImage, base, volts, 2);
        if (b.bandWords)
            CopyBytes(EditImage, base, *b.bandWords, BandWordBytes);
        b.edit->setText(QString::fromStdString(BatteryVoltageText(At(base, volts), At(base, volts.next()))));
        SetEditColour(b.edit, TakenColour);
    }
}

void loadDutyEdits(TMainForm& form, const SegmentImage& base)
{
    for (const auto& [edit, byte] :
         {std::pair{form.DutyCounter, DutyCounterField}, std::pair{form.DutyTx, DutyTxField}}) {
        CopyBytes(EditImage, base, byte);
        edit->setText(QString::number(At(base, byte)));
        SetEditColour(edit, TakenColour);
    }
}

// Gaps; the byte first, so that the edit's own handler finds it unchanged.
void loadGapEdits(TMainForm& form, const SegmentImage& base)
{
    QLineEdit* const gaps[] = {form.VR1YGap, form.VR1XGap, form.VR2YGap, form.VR2XGap};
    for (int i = 0; i < 4; ++i) {
        CopyBytes(EditImage, base, GapField[i]);
        gaps[i]->setText(QString::number(At(base, GapField[i])));
    }
}

} // namespace

// The order of the steps is the handlers' contract: each list's handler sees the lists before it
// loaded, and the stored counts and edits win over what the handlers worked out.
void TMainForm::ShowEEPROMSet()
{
    const SegmentImage& base = BaselineImage;
    loadLists(*this, base, PageLists);
    loadRelayGrids(*this, base);
    loadRelayCounts(base);
    loadBatteryEdits(*this, base);
    loadLists(*this, base, InterLockLists);
    loadDutyEdits(*this, base);
    loadGapEdits(*this, base);
    // The one rebuild of the allocation table.
    Modify_Allocation_Draw();
}
