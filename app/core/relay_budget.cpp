/*
 * Shares the relay budget between the key relays and the four axis counts. Totals and free counts
 * treat negative counts as zero. RelayBudgetSteps calls AxisToLower again and again on its own
 * copy of the counts, dropping one relay at a time until the total fits or no axis has a relay
 * left. RelayRowNumbering gives each axis the relay number of its first grid row.
 */
#include "relay_budget.h"

#include <algorithm>

namespace velko {

namespace {

// The order in which axes give up relays; this is not the storage or numbering order.
constexpr int LoweringOrder[AxisGroups] = {SN, EW, UD, LR};

} // namespace

long long RelayTotal(std::int32_t keyRelays, const AxisCounts& counts)
{
    long long total = std::max(keyRelays, 0);
    for (std::int32_t count : counts)
        total += std::max(count, 0);
    return total;
}

long long FreeRelays(std::int32_t keyRelays, const AxisCounts& counts)
{
    return RelayBudget - RelayTotal(keyRelays, counts);
}

int AxisToLower(std::int32_t keyRelays, const AxisCounts& counts)
{
    if (RelayTotal(keyRelays, counts) <= RelayBudget)
        return -1;
    for (int group : LoweringOrder) {
        if (counts[static_cast<std::size_t>(group)] > 0)
            return group;
    }
    return -1;
}

std::vector<int> RelayBudgetSteps(std::int32_t keyRelays, AxisCounts counts)
{
    std::vector<int> steps;
    // Each step lowers the copy, so the loop ends within the sum of the positive counts. For
    // example, 10 keys with UD 10, LR 10, EW 10 and SN 2 is 42, which gives steps SN, SN.
    for (int group = AxisToLower(keyRelays, counts); group >= 0; group = AxisToLower(keyRelays, counts)) {
        --counts[static_cast<std::size_t>(group)];
        steps.push_back(group);
    }
    return steps;
}

std::array<AxisRows, AxisGroups> RelayRowNumbering(std::int32_t keyRelays, const AxisCounts& counts)
{
    std::array<AxisRows, AxisGroups> rows{};
    // Example: 5 key relays, LR 3 and UD 20. LR starts at 6 with 3 rows, UD starts at 9 with 16
    // rows, and EW starts at 29, because next advances by the full count even past the 16 rows
    // shown.
    long long next = static_cast<long long>(std::max(keyRelays, 0)) + 1;
    for (int group : RelayNumberingOrder) {
        const std::int32_t count = std::max(counts[static_cast<std::size_t>(group)], 0);
        AxisRows& r = rows[static_cast<std::size_t>(group)];
        r.first = next;
        r.rows = std::min(count, AxisRelaysMax);
        next += count;
    }
    return rows;
}

// For example, 7 gives "RY7".
std::string RelayLabel(long long number) { return "RY" + std::to_string(number); }

} // namespace velko
