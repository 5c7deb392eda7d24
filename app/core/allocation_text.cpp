/*
 * Fills the "ActNN" placeholders of an allocation template with relay names. Key relays take their
 * names first. Each axis relay then takes a label of the lever positions that switch it, numbered
 * on from the key relays in RelayNumberingOrder. Every placeholder left above the last relay, up
 * to AllocationRelays, becomes "N/A". BuildAllocationText calls AxisRelayLabel once per axis
 * relay, reading the assignment table that the input points to.
 */
#include "allocation_text.h"

#include "relay_budget.h"

#include <algorithm>

namespace velko {

namespace {

// The text prefixes for the lever positions on each side of the centre (position 6) of one axis
// group.
struct DirectionTexts {
    const char* first;  // lever positions 1-5
    const char* second; // lever positions 7-11
};

// Any group other than LR, UD and EW gets the Aux pair.
DirectionTexts directionTexts(int group)
{
    switch (group) {
    case LR: return {"North/", "South/"};
    case UD: return {"West/", "East/"};
    case EW: return {"Up/", "Down/"};
    default: return {"Aux(Down)/", "Aux(Up)/"};
    }
}

// Replaces only the first occurrence, so a template holding the same placeholder twice needs one
// call per occurrence. A missing placeholder leaves the text as it was.
bool replaceFirst(std::string& text, const std::string& what, const std::string& with)
{
    const auto at = text.find(what);
    if (at == std::string::npos)
        return false;
    text.replace(at, what.size(), with);
    return true;
}

} // namespace

// One-digit numbers get a leading zero: 5 gives "Act05", 12 gives "Act12".
std::string AllocationPlaceholder(int number)
{
    std::string digits = std::to_string(number);
    if (number <= 9)
        digits.insert(0, "0");
    return "Act" + digits;
}

std::string AxisRelayLabel(int group, int relay, const std::array<std::uint8_t, RelayAssignBytes>& assign)
{
    const DirectionTexts texts = directionTexts(group);
    std::string first = texts.first;
    std::string middle;
    std::string second = texts.second;
    // Only relays 1-16 exist in the table; a larger stored count has nothing to show.
    if (relay >= 1 && relay < RelaysPerPosition) {
        // Positions 1-5 count down from 5 towards the centre and 7-11 count up from 1. For
        // example, with positions 2, 6 and 9 assigned in group LR the label is
        // "North/(4),Zero,South/(3)".
        for (int k = 1; k <= 11; ++k) {
            if (assign[RelayAssignIndex(group, k, relay)] != 1)
                continue;
            if (k <= 5)
                first += "(" + std::to_string(6 - k) + ")";
            else if (k == 6)
                middle += "Zero";
            else
                second += "(" + std::to_string(k - 6) + ")";
        }
    }
    std::vector<std::string> parts;
    // Text is only ever appended to a prefix, so a side that still equals its bare prefix has no
    // position and is left out.
    if (first != texts.first)
        parts.push_back(first);
    if (!middle.empty())
        parts.push_back(middle);
    if (second != texts.second)
        parts.push_back(second);
    if (parts.empty())
        return "N/A";
    std::string label = parts[0];
    for (std::size_t i = 1; i < parts.size(); ++i)
        label += "," + parts[i];
    return label;
}

std::string BuildAllocationText(const std::string& allocationTemplate, const AllocationInput& in)
{
    std::string text = allocationTemplate;
    // A loaded enable mask can give up to 13 key relays: every one of them is named.
    const int keys = std::min(in.keyRelayCount, AllocationRelays);
    for (int i = 1; i <= keys; ++i) {
        // A relay beyond the supplied names gets an empty name, which still removes its
        // placeholder.
        const std::string name = static_cast<std::size_t>(i) <= in.keyNames.size() ? in.keyNames[i - 1] : std::string();
        replaceFirst(text, AllocationPlaceholder(i), name);
    }

    // Axis relay numbers run on from the stored key count; with 3 key relays, the first LR relay
    // is placeholder 4.
    long long before = in.keyRelayCount;
    for (int group : RelayNumberingOrder) {
        const int count = in.axisCounts[group];
        for (int j = 1; j <= count; ++j) {
            const long long n = before + j;
            replaceFirst(text, AllocationPlaceholder(static_cast<int>(n)), AxisRelayLabel(group, j, *in.assign));
        }
        // A negative count numbers no relays and does not move later groups back.
        before += std::max(count, 0);
    }

    const long long total = before;
    // Each pass replaces one occurrence of every leftover placeholder, so a placeholder that
    // repeats up to 11 times is cleared.
    for (int pass = 0; pass < 11; ++pass)
        for (long long n = total + 1; n <= AllocationRelays; ++n)
            replaceFirst(text, AllocationPlaceholder(static_cast<int>(n)), "N/A");
    return text;
}

} // namespace velko
