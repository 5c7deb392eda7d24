/*
 * Defines the one CoreState object behind the global names, resets it by assigning a default-built
 * one, and maps an axis group to its count; any group other than UD, LR and EW gives SN's count.
 */
#include "settings_image.h"

namespace velko {

CoreState CoreGlobals;

void ResetCoreState() { CoreGlobals = {}; }

std::int32_t& AxisRelayNum(int group)
{
    switch (group) {
    case UD: return UDRelayNum;
    case LR: return LRRelayNum;
    case EW: return EWRelayNum;
    default: return SNRelayNum;
    }
}

} // namespace velko
