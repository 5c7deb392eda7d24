// Places in a unit's program memory that the program reads and the simulated unit keeps.
#pragma once

#include <cstdint>

namespace velko {

// The identification block, 0xFF60..0xFFDF: serial number, model tag and factory date,
// read whole as one record.
inline constexpr std::uint16_t IdentificationBlock = 0xFF60;

} // namespace velko
