/*
 * Stores and reads back the list items of the settings pages in a SegmentImage. Each store writes
 * an item's bits, bytes or words, and each item reader turns the image back into an ItemPick that
 * is empty when the stored values match no item. Single-bit lists and byte-from-table lists go
 * through the generic StoreItem and ReadItem. The rest use their own tables of words, pairs or
 * tick counts. Some fields are written by more than one store: the transmission time word by both
 * the Tx mode and duty cycle stores, and the action-relay bits by the R0 store. So storing one
 * list can change what another reads back.
 */
#include "settings_map.h"

#include <array>

namespace velko {

namespace {

// Power-on mode and transmission mode.
constexpr ImageBit PowerOnKeyBit{PowerFlags, 0};
// Bits 0-3 of the power flags byte: power-on by key or by other means, continuous transmission,
// and always-on transmission.
constexpr ImageBit PowerOnOtherBit{PowerFlags, 1};
constexpr ImageBit TxContinuousBit{PowerFlags, 2};
constexpr ImageBit TxAlwaysOnBit{PowerFlags, 3};
// Transmission time of a mode, in 100 ms; 40 and 15 for the two power-saving items.
constexpr ImageByte TxTimeWord = InSegA(28);
// Index 0 is used when the duty cycle item is 0, index 1 for any other duty cycle item.
constexpr std::uint16_t PulsedTxTime[2] = {40, 15};
// Written together with the always-on bit for Tx mode item 8.
constexpr std::uint16_t AlwaysOnTxTime = 255;

// A set bit reads as item 0 and a clear bit as item 1.
constexpr BitListField DutyCycleFuncField{{FunctionFlags, 4}, 0};

// LED flashing: on time, then period.
constexpr ImageByte LEDOnField = InSegA(30);
constexpr ImageByte LEDPeriodField = InSegA(31);
struct FlashPair {
    std::uint8_t on, period;
};
// Item n's on time and period bytes. Item 0 has them equal and item 8 has an on time of 0, which
// is how the reader picks them out.
constexpr std::array<FlashPair, 9> LEDGleamPairs = {
    {{150, 150}, {6, 50}, {25, 50}, {20, 50}, {20, 75}, {20, 100}, {20, 150}, {20, 200}, {0, 150}}};

// Auto-off: the on bit, and the time in ticks in bytes 22-25, high word first, each word
// low byte first. Item 0 never powers off.
constexpr ImageBit AutoOffBit{FunctionFlags, 3};
constexpr ImageByte AutoOffHighWord = InSegA(22);
constexpr ImageByte AutoOffLowWord = InSegA(24);
// In 15 ms ticks: 40000 ticks are 600 s.
constexpr std::array<std::uint32_t, 8> AutoOffTicks = {0, 40000, 80000, 120000, 240000, 480000, 720000, 960000};
// A time that asks for an item the list does not have.
constexpr std::uint32_t AutoOffBeyondListTicks = 2000;

constexpr ImageByte EMSCounterField = InSegA(21);
// Written for an item outside EMSCountTable.
constexpr std::uint8_t NoItemEMSCount = 5;

// Battery counter: the on bit, and the count word in Segment B bytes 124-127, low byte first;
// all ones for a count of 32 and while the counter is off.
constexpr ImageBit BattCounterBit{FunctionFlags, 0};
constexpr ImageByte BattCounterWord = InSegB(124);
constexpr int BattCounterMax = 32;
// Both the count for item 32 and the value stored while the counter is off.
constexpr std::uint32_t BattCounterAllOnes = 0xFFFFFFFFu;

// R1's byte: its mode bits 0-4, EMS and the R0/R1 inhibit above them.
constexpr ImageBit R1NormalBit{R1Field, 0};
constexpr ImageBit R1LatchingBit{R1Field, 2};
// Clearing these leaves bits 5-7 of R1's byte (EMS and inhibit) as they were.
constexpr std::uint8_t R1ModeBits = 0x1F;
constexpr ImageBit InhibitBit{R1Field, 7};
constexpr ImageByte InhibitDelayField = InSegB(53);

// A set bit is item 0, which enables the action relay's key bit in StoreARRelaySelect.
constexpr BitListField ARRelaySelectField{ARRelayBit, 0};

// What start-up zeroes beside the key bytes: two bytes no page writes, and one flag.
constexpr ImageBytes StartUpZeroBytes{InSegA(14), 2};
// Segment A bytes 14 and 15.
constexpr ImageBit StartUpClearedBit{FunctionFlags, 5};

std::uint32_t autoOffTime(const SegmentImage& image)
{
    // For example, 120000 ticks are 0x1D4C0: the word at 22 holds 0x0001 and the word at 24 holds
    // 0xD4C0.
    return static_cast<std::uint32_t>(WordAt(image, AutoOffHighWord)) << 16 | WordAt(image, AutoOffLowWord);
}

std::uint32_t battCounter(const SegmentImage& image)
{
    // Byte 3 is the most significant, so the loop reads down from there.
    std::uint32_t c = 0;
    for (int i = 3; i >= 0; --i)
        c = c << 8 | At(image, BattCounterWord.next(i));
    return c;
}

void zero(SegmentImage& image, ImageBytes bytes)
{
    for (int i = 0; i < bytes.count; ++i)
        At(image, bytes.first.next(i)) = 0;
}

void putPulsedTxTime(SegmentImage& image, int dutyCycleItem)
{
    // Item 0 gives 40 and any other duty cycle item gives 15.
    PutWordAt(image, TxTimeWord, PulsedTxTime[dutyCycleItem == 0 ? 0 : 1]);
}

} // namespace

void CopyBytes(SegmentImage& to, const SegmentImage& from, ImageByte first, int count)
{
    for (int i = 0; i < count; ++i)
        At(to, first.next(i)) = At(from, first.next(i));
}

void StoreItem(SegmentImage& image, const BitListField& field, int item)
{
    // Items other than 0 and 1 leave the image untouched. The bit is set exactly when the item
    // equals the field's itemWhenSet.
    if (item == 0 || item == 1)
        PutBit(image, field.bit, item == field.itemWhenSet);
}

ItemPick ReadItem(const SegmentImage& image, const BitListField& field)
{
    // The result is always 0 or 1, never empty.
    return BitOf(image, field.bit) ? field.itemWhenSet : 1 - field.itemWhenSet;
}

void StoreItem(SegmentImage& image, const TableListField& field, int item)
{
    // An item outside the table writes nothing.
    if (item >= 0 && item < static_cast<int>(field.table.size()))
        At(image, field.byte) = field.table[static_cast<std::size_t>(item)];
}

ItemPick ReadItem(const SegmentImage& image, const TableListField& field)
{
    return TableItem(field.table, At(image, field.byte));
}

void StoreStartUpKeyBytes(SegmentImage& image)
{
    // Only the mask bits of R1 and SW 1A stay in the low byte.
    PutBit(image, KeyMaskBit(MaskBitClearedAtStart), false);
    At(image, KeyEnableMask) &= static_cast<std::uint8_t>(1u << MaskBitR1 | 1u << MaskBitSw1A);
    for (const ImageBytes& bytes : NoKeyWordBytes)
        zero(image, bytes);
    for (int bit : MaskBitsSetAtStart)
        PutBit(image, KeyMaskBit(bit), true);
    zero(image, StartUpZeroBytes);
    At(image, R1Field) = 0;
    PutBit(image, StartUpClearedBit, false);
}

// ---- Transmitter and receiver ----

void StoreOpenModeFunc(SegmentImage& image)
{
    // Writes the same two bits for any item: power-on by key, not by other means.
    PutBit(image, PowerOnKeyBit, true);
    PutBit(image, PowerOnOtherBit, false);
}

void StoreTxModeFunc(SegmentImage& image, int item, int dutyCycleItem)
{
    // Both bits are reset first so every item starts from continuous, not always-on. Items outside
    // 0-8 stop there and leave the time word as it was.
    PutBit(image, TxContinuousBit, true);
    PutBit(image, TxAlwaysOnBit, false);
    if (item == 0) {
        putPulsedTxTime(image, dutyCycleItem);
        PutBit(image, TxContinuousBit, false);
    } else if (item >= 1 && item <= 7) {
        // For example, item 3 stores 1200, which is 120 s.
        PutWordAt(image, TxTimeWord, TxTimeTable[static_cast<std::size_t>(item - 1)]);
    } else if (item == 8) {
        PutWordAt(image, TxTimeWord, AlwaysOnTxTime);
        PutBit(image, TxAlwaysOnBit, true);
    }
}

ItemPick TxModeFuncItem(const SegmentImage& image)
{
    const std::uint16_t time = WordAt(image, TxTimeWord);
    // A continuous bit that is clear, or a time of 40, reads as item 0. This check comes before
    // the always-on bit.
    if (!BitOf(image, TxContinuousBit) || time == PulsedTxTime[0])
        return 0;
    if (BitOf(image, TxAlwaysOnBit))
        return 8;
    for (std::size_t i = 0; i < TxTimeTable.size(); ++i)
        if (TxTimeTable[i] == time)
            return static_cast<int>(i) + 1;
    // A continuous time that matches no table entry.
    return std::nullopt;
}

void StoreDutyCycleFunc(SegmentImage& image, int item, int txModeItem)
{
    if (item != 0 && item != 1)
        return;
    StoreItem(image, DutyCycleFuncField, item);
    // Under pulsed transmission the time word follows the duty cycle, so it is rewritten with the
    // new item.
    if (txModeItem == 0) {
        PutBit(image, TxContinuousBit, false);
        putPulsedTxTime(image, item);
    }
}

ItemPick DutyCycleFuncItem(const SegmentImage& image) { return ReadItem(image, DutyCycleFuncField); }
ItemPick SleepEMSFuncItem(const SegmentImage& image) { return ReadItem(image, SleepEMSFuncField); }

void StoreLEDGleamFunc(SegmentImage& image, int item)
{
    // An item outside the nine pairs writes nothing.
    if (item < 0 || item >= static_cast<int>(LEDGleamPairs.size()))
        return;
    At(image, LEDOnField) = LEDGleamPairs[static_cast<std::size_t>(item)].on;
    At(image, LEDPeriodField) = LEDGleamPairs[static_cast<std::size_t>(item)].period;
}

ItemPick LEDGleamFuncItem(const SegmentImage& image)
{
    const std::uint8_t p = At(image, LEDOnField), q = At(image, LEDPeriodField);
    // Equal on time and period: always on. Otherwise the on time tells the fast flashes
    // apart, the period the slow ones.
    if (p == q)
        return 0;
    if (p == LEDGleamPairs[8].on)
        return 8;
    if (p == LEDGleamPairs[1].on)
        return 1;
    if (p == LEDGleamPairs[2].on)
        return 2;
    // Items 3-7 share the on time 20, so the period tells items 4-7 apart and item 3 (period 50)
    // is tried last. For example, 20/100 reads as 5 and 20/50 as 3.
    for (int item = 4; item <= 7; ++item)
        if (q == LEDGleamPairs[static_cast<std::size_t>(item)].period)
            return item;
    if (p == LEDGleamPairs[3].on)
        return 3;
    return std::nullopt;
}

ItemPick TxRemoteFuncItem(const SegmentImage& image) { return ReadItem(image, TxRemoteFuncField); }
ItemPick PassiveEMSFuncItem(const SegmentImage& image) { return ReadItem(image, PassiveEMSFuncField); }
ItemPick PassiveTimeFuncItem(const SegmentImage& image) { return ReadItem(image, PassiveTimeFuncField); }

void StoreAutoOffFunc(SegmentImage& image, int item)
{
    // The bit is set before the range check, so an unknown item turns auto-off on and keeps the
    // stored time.
    PutBit(image, AutoOffBit, true);
    if (item < 0 || item >= static_cast<int>(AutoOffTicks.size()))
        return;
    // Item 0 clears the bit and still writes its zero time.
    if (item == 0)
        PutBit(image, AutoOffBit, false);
    const std::uint32_t ticks = AutoOffTicks[static_cast<std::size_t>(item)];
    PutWordAt(image, AutoOffHighWord, static_cast<std::uint16_t>(ticks >> 16));
    PutWordAt(image, AutoOffLowWord, static_cast<std::uint16_t>(ticks));
}

ItemPick AutoOffFuncItem(const SegmentImage& image)
{
    if (!BitOf(image, AutoOffBit))
        return 0;
    const std::uint32_t v = autoOffTime(image);
    if (v == AutoOffBeyondListTicks)
        return static_cast<int>(AutoOffTicks.size());
    if (v == AutoOffTicks[1])
        return 1;
    if (v == AutoOffTicks[2])
        return 2;
    // Any other time takes the first of items 3-7 whose ticks reach it: 100000 reads as 3, and
    // above 960000 no item matches.
    for (int item = 3; item < static_cast<int>(AutoOffTicks.size()); ++item)
        if (v <= AutoOffTicks[static_cast<std::size_t>(item)])
            return item;
    return std::nullopt;
}

ItemPick RxRemoteFuncItem(const SegmentImage& image) { return ReadItem(image, RxRemoteFuncField); }

// ---- Special functions ----

ItemPick LowBattFuncItem(const SegmentImage& image) { return ReadItem(image, LowBattFuncField); }
ItemPick LowBattEMSFuncItem(const SegmentImage& image) { return ReadItem(image, LowBattEMSFuncField); }

std::uint8_t EMSRepeatCount(int item)
{
    // Any item outside the table gives 5.
    if (item >= 0 && item < static_cast<int>(EMSCountTable.size()))
        return EMSCountTable[static_cast<std::size_t>(item)];
    return NoItemEMSCount;
}

void StoreEMSCounterFunc(SegmentImage& image, int item) { At(image, EMSCounterField) = EMSRepeatCount(item); }
ItemPick EMSCounterFuncItem(const SegmentImage& image) { return TableItem(EMSCountTable, At(image, EMSCounterField)); }

std::uint32_t BatteryCounterWord(int item)
{
    // Items 1-31 give that many low one bits: item 3 gives 7. Item 0, item 32 and anything else
    // give all ones.
    if (item >= 1 && item < BattCounterMax)
        return (1u << item) - 1u;
    return BattCounterAllOnes;
}

void StoreBattCounterFunc(SegmentImage& image, int item)
{
    // Counter off keeps all ones in the count bytes, like no item.
    PutBit(image, BattCounterBit, item != 0);
    const std::uint32_t word = BatteryCounterWord(item);
    // Low byte first, into Segment B bytes 124-127.
    for (int i = 0; i < 4; ++i)
        At(image, BattCounterWord.next(i)) = static_cast<std::uint8_t>(word >> (8 * i));
}

ItemPick BattCounterFuncItem(const SegmentImage& image)
{
    if (!BitOf(image, BattCounterBit))
        return 0;
    std::uint32_t c = battCounter(image);
    // Otherwise the low run of ones is counted: 7 gives 3, 0b1011 gives 2, and 0 gives 0.
    if (c == BattCounterAllOnes)
        return BattCounterMax;
    int ones = 0;
    for (; c & 1u; c >>= 1)
        ++ones;
    return ones;
}

// ---- Keys, switches and the action relay ----

void StoreR1Func(SegmentImage& image, int item)
{
    // Items 0 and 1 enable R1 with one mode bit. Item 2 clears R1's mask bit. Any other item
    // enables R1 with no mode bit, which reads back as item 2.
    PutBit(image, KeyMaskBit(MaskBitR1), true);
    At(image, R1Field) &= static_cast<std::uint8_t>(~R1ModeBits);
    if (item == 0)
        PutBit(image, R1NormalBit, true);
    else if (item == 1)
        PutBit(image, R1LatchingBit, true);
    else if (item == 2) // not in use
        PutBit(image, KeyMaskBit(MaskBitR1), false);
}

ItemPick R1FuncItem(const SegmentImage& image)
{
    if (BitOf(image, R1NormalBit))
        return 0;
    return BitOf(image, R1LatchingBit) ? 1 : 2;
}

void StoreR0Func(SegmentImage& image, int item)
{
    // The action-relay bit is read before the byte is zeroed and written back, and the AR key mask
    // bit is made to match it.
    const bool actionRelay = BitOf(image, ARRelayBit);
    At(image, R0Field) = 0;
    PutBit(image, ARRelayBit, actionRelay);
    PutBit(image, KeyMaskBit(MaskBitAR), actionRelay);
    PutBit(image, KeyMaskBit(MaskBitR0), true);
    if (item == 0)
        PutBit(image, R0NormalBit, true);
    else if (item == 1)
        PutBit(image, R0LatchingBit, true);
    else if (item == 2) // inching: no relay, no inhibit
        PutBit(image, R0InchingBit, true);
}

ItemPick R0FuncItem(const SegmentImage& image)
{
    if (BitOf(image, R0NormalBit))
        return 0;
    if (BitOf(image, R0LatchingBit))
        return 1;
    if (BitOf(image, R0InchingBit) && !BitOf(image, R0InchingRelayBit))
        return 2;
    // No mode bit, or inching with a relay: items the list does not have.
    return BitOf(image, R0InchingBit) ? 4 : 3;
}

void StoreARRelaySelect(SegmentImage& image, int item)
{
    // Item 0 sets the select bit and enables the AR key. Item 1 clears both and zeroes the action
    // relay's word.
    if (item != 0 && item != 1)
        return;
    StoreItem(image, ARRelaySelectField, item);
    PutBit(image, KeyMaskBit(MaskBitAR), item == 0);
    if (item == 1)
        PutWordAt(image, ARRelayWord, 0);
}

ItemPick ARRelaySelectItem(const SegmentImage& image) { return ReadItem(image, ARRelaySelectField); }
ItemPick AR_TimeItem(const SegmentImage& image) { return ReadItem(image, AR_TimeField); }
ItemPick R1EMSItem(const SegmentImage& image) { return ReadItem(image, R1EMSField); }
ItemPick R0EMSItem(const SegmentImage& image) { return ReadItem(image, R0EMSField); }

void StoreR0R1RepFunc(SegmentImage& image, int item)
{
    PutBit(image, InhibitBit, true);
    // Items 0-7 set the inhibit bit with InhibitDelayTable's delay, so item 0 stores 1, not 0.
    // Item 8 turns the inhibit off. Other items set the bit and keep the stored delay.
    if (item >= 0 && item < static_cast<int>(InhibitDelayTable.size())) {
        At(image, InhibitDelayField) = InhibitDelayTable[static_cast<std::size_t>(item)];
    } else if (item == static_cast<int>(InhibitDelayTable.size())) { // no inhibit
        PutBit(image, InhibitBit, false);
        At(image, InhibitDelayField) = 0;
    }
}

ItemPick R0R1RepFuncItem(const SegmentImage& image)
{
    if (!BitOf(image, InhibitBit))
        return static_cast<int>(InhibitDelayTable.size());
    return TableItem(InhibitDelayTable, At(image, InhibitDelayField));
}

ItemPick SwBFuncItem(const SegmentImage& image) { return ReadItem(image, SwBFuncField); }
ItemPick SwB1FuncItem(const SegmentImage& image) { return ReadItem(image, SwB1FuncField); }
ItemPick SwCFuncItem(const SegmentImage& image) { return ReadItem(image, SwCFuncField); }
ItemPick SwC1FuncItem(const SegmentImage& image) { return ReadItem(image, SwC1FuncField); }
ItemPick SwBEMSItem(const SegmentImage& image) { return ReadItem(image, SwBEMSField); }
ItemPick SwB1EMSItem(const SegmentImage& image) { return ReadItem(image, SwB1EMSField); }
ItemPick SwCEMSItem(const SegmentImage& image) { return ReadItem(image, SwCEMSField); }
ItemPick SwC1EMSItem(const SegmentImage& image) { return ReadItem(image, SwC1EMSField); }
ItemPick SwBABFuncItem(const SegmentImage& image) { return ReadItem(image, SwBABFuncField); }
ItemPick SwCABFuncItem(const SegmentImage& image) { return ReadItem(image, SwCABFuncField); }
ItemPick InchTimeItem(const SegmentImage& image) { return ReadItem(image, InchTimeField); }

// ---- Joystick axes ----

ItemPick AccDelayItem(std::uint8_t stored) { return TableItem(AccDelayTable, stored); }
ItemPick InchingItem(std::uint8_t stored) { return TableItem(InchTimeTable, stored); }

void StoreRelayCount(SegmentImage& image, int group, int item)
{
    // Only the low 8 bits are kept: -1 is stored as 255.
    At(image, RelayCountField[group]) = static_cast<std::uint8_t>(item & 0xFF);
}

// The stored byte is returned as the item, whatever its value.
ItemPick RelayCountItem(const SegmentImage& image, int group) { return At(image, RelayCountField[group]); }

void CopyRelayCounts(SegmentImage& to, const SegmentImage& from)
{
    // The key relay count and the four axis counts, copied one byte each.
    CopyBytes(to, from, KeyRelayCountField);
    for (ImageByte count : RelayCountField)
        CopyBytes(to, from, count);
}

void StoreInterLock(SegmentImage& image, int group, int item)
{
    const InterLockPlace& place = InterLockField[group];
    // Item 0 clears the bit and the delay. Items 1-7 store AccDelayTable's delay. Other items set
    // the bit and keep the delay.
    PutBit(image, place.on, true);
    if (item == 0) {
        PutBit(image, place.on, false);
        At(image, place.delay) = 0;
    } else if (item >= 1 && item < static_cast<int>(AccDelayTable.size())) {
        At(image, place.delay) = AccDelayTable[static_cast<std::size_t>(item)];
    }
}

ItemPick InterLockItem(const SegmentImage& image, int group)
{
    const InterLockPlace& place = InterLockField[group];
    if (!BitOf(image, place.on))
        return 0;
    // Item 0 stores 0 with the bit clear: a 0 beside a set bit is none of the items.
    const ItemPick item = AccDelayItem(At(image, place.delay));
    if (item == 0)
        return std::nullopt;
    return item;
}

// For example, UD column 1 has k 10: its low byte is Segment A byte 58 and its high byte is
// Segment B byte 10.
ImageByte RelayMaskLow(int group, int column) { return InSegA(RelayMaskLowBase + RelayPositionK[group][column]); }
ImageByte RelayMaskHigh(int group, int column) { return InSegB(RelayPositionK[group][column]); }

ImageBit RelayMaskBit(int group, int column, int row)
{
    // Rows 1-8 map to bits 0-7 of the low byte and rows 9-16 to bits 0-7 of the high byte, so row
    // 9 is bit 0 of the high byte.
    return row <= 8 ? ImageBit{RelayMaskLow(group, column), row - 1} : ImageBit{RelayMaskHigh(group, column), row - 9};
}

void ClearRelayMasks(SegmentImage& image, int group)
{
    // Column 0 has no k, so only lever positions 1-11 are cleared.
    for (int column = 1; column < RelayPositions; ++column) {
        At(image, RelayMaskLow(group, column)) = 0;
        At(image, RelayMaskHigh(group, column)) = 0;
    }
}

} // namespace velko
