/*
 * Applies the special page's input rules to typed text and turns each keystroke or text change
 * into a verdict. Integer entry goes through TrimBlanks and DecimalValue. GapRule and DutyRule
 * decide whether to store, clear or refuse a byte. For battery edits, BatteryTraits gives each of
 * the four edits its pair, role, partner and messages. BatteryRule then checks form, the 6.40 V
 * limit and high-above-low ordering before asking for StoreBatteryPair.
 */
#include "limit_rules.h"

#include "conversion.h"

namespace velko {
namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Characters beyond ASCII become bytes that are neither digits nor a point in UTF-8, so the
// bytes have the form "d.dd" exactly when the text has.
bool voltageText(const QString& text) { return IsVoltageText(text.toStdString()); }

// A "d.dd" text in hundredths of a volt.
int hundredths(const QString& text)
{
    // Precondition: the text has the "d.dd" form. "4.25" gives 400 + 20 + 5 = 425.
    return (text[0].unicode() - u'0') * 100 + (text[2].unicode() - u'0') * 10 + (text[3].unicode() - u'0');
}

// The highest voltage a battery edit accepts, in hundredths.
constexpr int BatteryLimit = 640; // 6.40 V

} // namespace

QString TrimBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    // Every character at or below the space code counts as blank; a text of blanks alone trims to
    // empty.
    while (first < last && text[first].unicode() <= u' ')
        ++first;
    while (last > first && text[last - 1].unicode() <= u' ')
        --last;
    return text.mid(first, last - first);
}

int DecimalValue(const QString& text)
{
    constexpr int Ceiling = 1'000'000;
    qsizetype i = 0;
    bool negative = false;
    // A lone sign or an empty text throws, just like a non-digit.
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    if (i >= text.size())
        throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    int value = 0;
    for (; i < text.size(); ++i) {
        if (!isDigit(text[i]))
            throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(text));
        // Digits after the value reaches the ceiling are still checked but no longer added:
        // "12345678" gives 1234567. This also keeps the value far from int overflow.
        if (value < Ceiling)
            value = value * 10 + (text[i].unicode() - u'0');
    }
    return negative ? -value : value;
}

GapVerdict GapRule(const QString& text)
{
    const QString t = TrimBlanks(text);
    // The length test is on the untrimmed text: "42" and " 7" store 42 and 7, "300" clears, and
    // "1234" clears without being parsed. A short text that is empty or all blanks does nothing.
    if (text.size() <= 3 && !t.isEmpty()) {
        const int v = DecimalValue(t);
        // A negative value is as far out of the byte's range as one above 255.
        if (v < 0 || v > 255)
            return {GapVerdict::Action::Clear, 0};
        return {GapVerdict::Action::Store, static_cast<std::uint8_t>(v)};
    }
    if (text.size() >= 4)
        return {GapVerdict::Action::Clear, 0};
    return {};
}

DutyVerdict DutyRule(QChar key, const QString& text)
{
    DutyVerdict verdict;
    if (key == EnterKey) {
        const QString t = TrimBlanks(text);
        // Only a truly empty text takes this path; a text of blanks trims to empty and goes on to
        // DecimalValue.
        if (text.isEmpty()) {
            verdict.dropKey = true;
            verdict.message = DutyRangeMessage;
            verdict.clear = true;
            return verdict;
        }
        const int v = DecimalValue(t);
        if (v < 0 || v > 255) {
            // The byte holds 0-255 and the message names that range: refused like an empty entry.
            verdict.dropKey = true;
            verdict.message = DutyRangeMessage;
            verdict.clear = true;
            return verdict;
        }
        verdict.value = static_cast<std::uint8_t>(v);
        verdict.colour = EditColour::Taken;
        return verdict;
    }
    if (key == BackspaceKey) {
        verdict.clear = true;
        verdict.colour = EditColour::Window;
        return verdict;
    }
    // A digit passes through untouched, with no message and no colour change.
    if (isDigit(key))
        return verdict;
    verdict.dropKey = true;
    verdict.message = DutyDigitMessage;
    verdict.clear = true;
    verdict.colour = EditColour::Window;
    return verdict;
}

// BattDown1, and any value outside the four, takes the lower pair's low-edit traits after the
// switch. Only BattUp goes back to the window colour when a value is above the limit.
BatteryEditTraits BatteryTraits(BatteryEdit edit)
{
    switch (edit) {
    case BatteryEdit::BattUp:
        return {BatteryPair::Upper, BatteryRole::High, BatteryEdit::BattUp1, BatteryFormMessage, EditColour::Window};
    case BatteryEdit::BattUp1:
        return {BatteryPair::Upper, BatteryRole::Low, BatteryEdit::BattUp, BatteryFormMessageCaps, EditColour::Keep};
    case BatteryEdit::BattDown:
        return {BatteryPair::Lower, BatteryRole::High, BatteryEdit::BattDown1, BatteryFormMessageCaps,
                EditColour::Keep};
    case BatteryEdit::BattDown1: break;
    }
    return {BatteryPair::Lower, BatteryRole::Low, BatteryEdit::BattDown, BatteryFormMessage, EditColour::Keep};
}

BatteryVerdict BatteryRule(BatteryEdit edit, QChar key, const QString& text, const QString& partnerText)
{
    BatteryVerdict verdict;
    if (key == BackspaceKey) {
        verdict.clear = true;
        verdict.colour = EditColour::Window;
        return verdict;
    }
    // Keys other than Enter and Backspace, and Enter on an empty edit, pass with no effect.
    if (key != EnterKey || text.isEmpty())
        return verdict;

    const BatteryEditTraits traits = BatteryTraits(edit);
    if (text.size() != 4) {
        verdict.message = traits.wrongLengthMessage;
        verdict.clear = true;
        return verdict;
    }
    if (!voltageText(text)) {
        verdict.message = BatteryFormMessage;
        verdict.clear = true;
        verdict.colour = EditColour::Window;
        return verdict;
    }
    if (hundredths(text) > BatteryLimit) {
        verdict.message = BatteryFormMessage;
        verdict.clear = true;
        verdict.colour = traits.aboveLimitColour;
        return verdict;
    }
    // A partner typed without Enter may be of any form; only a well-formed one makes a pair,
    // anything else is taken as no partner yet.
    if (!voltageText(partnerText)) {
        verdict.colour = EditColour::Taken;
        return verdict;
    }
    // Role decides which text is high. BattUp "5.00" with partner "4.20" stores the pair. BattUp1
    // (low) "5.00" with partner "4.20" gives high 420 and low 500, so both edits are cleared.
    const int high = traits.role == BatteryRole::High ? hundredths(text) : hundredths(partnerText);
    const int low = traits.role == BatteryRole::High ? hundredths(partnerText) : hundredths(text);
    if (high <= low) {
        verdict.message = BatteryOrderMessage;
        verdict.clear = true;
        verdict.colour = EditColour::Window;
        verdict.clearPartner = true;
        verdict.partnerColour = EditColour::Window;
        return verdict;
    }
    verdict.colour = EditColour::Taken;
    verdict.storePair = true;
    return verdict;
}

} // namespace velko
