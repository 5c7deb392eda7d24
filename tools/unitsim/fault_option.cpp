/*
 * Turns the text of a --fault option, KIND:COMMAND[@ADDRESS] followed by comma-separated settings,
 * into a Fault. ParseFault splits the text at the first colon and at the first comma after it,
 * then readKind, readTarget and readSettings fill one Fault in that order; each stops at its first
 * error and leaves the message in the caller's error string. KindSettings records which
 * kind-specific settings appeared, since their default values cannot show that. Checks across
 * parts, such as keep= only with cut-short, run only after every part has been read.
 */
#include "fault_option.h"

#include "frames.h"

#include <climits>
#include <cstdlib>
#include <utility>

namespace unitsim {
namespace {

namespace cmd = fenlo::frames::cmd;

// Names are matched exactly and are case-sensitive.
const std::pair<const char*, FaultKind> Kinds[] = {
    {"no-answer", FaultKind::NoAnswer},         {"refuse", FaultKind::Refuse},
    {"cut-short", FaultKind::CutShort},         {"wrong-check-bytes", FaultKind::WrongCheckBytes},
    {"wrong-data", FaultKind::WrongData},       {"stray-bytes", FaultKind::StrayBytes},
    {"port-vanishes", FaultKind::PortVanishes},
};

// A command not named here can still be given as its byte in hexadecimal.
const std::pair<const char*, Byte> Commands[] = {
    {"sync", SyncByte},           {"password", cmd::Password},    {"write", cmd::Write},    {"read", cmd::Read},
    {"erase", cmd::EraseSegment}, {"mass-erase", cmd::MassErase}, {"load-pc", cmd::LoadPc}, {"version", cmd::Version},
};

// A whole number in `base` no greater than `max`, the whole text of it.
std::optional<unsigned long> number(const std::string& text, int base, unsigned long max)
{
    // strtoul would accept a sign and negate the value, so "-1" would pass as a huge number; signs
    // are refused here instead.
    if (text.empty() || text[0] == '-' || text[0] == '+')
        return std::nullopt;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str(), &end, base);
    // The whole text must be consumed, so "12x" fails; on overflow strtoul returns ULONG_MAX,
    // which is above every max used in this file, so too-large numbers fail too.
    if (*end != '\0' || value > max)
        return std::nullopt;
    return value;
}

std::optional<unsigned long> hex(std::string text, unsigned long max)
{
    // The prefix is stripped only when digits follow it: "0x1080" becomes "1080" and reads as
    // 0x1080.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.erase(0, 2);
    return number(text, 16, max);
}

std::optional<Bytes> hexBytes(const std::string& text)
{
    // Two hexadecimal digits per byte: "0055" gives 0x00, 0x55, while an odd or empty text fails.
    if (text.empty() || text.size() % 2 != 0)
        return std::nullopt;
    Bytes out;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const auto b = number(text.substr(i, 2), 16, 0xFF);
        if (!b)
            return std::nullopt;
        out.push_back(static_cast<Byte>(*b));
    }
    return out;
}

// Lets a caller set the message and return the empty result in one statement.
std::optional<Fault> fail(std::string& error, std::string message)
{
    error = std::move(message);
    return std::nullopt;
}

// Each part of the option is read into `fault`; a part that cannot be read leaves its message
// in `error` and gives false.

bool readKind(const std::string& kind, Fault& fault, std::string& error)
{
    for (const auto& [name, value] : Kinds) {
        if (kind == name) {
            fault.kind = value;
            return true;
        }
    }
    error = "unknown fault \"" + kind + "\"";
    return false;
}

// COMMAND[@ADDRESS]
bool readTarget(const std::string& target, Fault& fault, std::string& error)
{
    // Without an '@' the whole target is the command and no address is set.
    std::string command = target, address;
    const std::size_t at = target.find('@');
    if (at != std::string::npos) {
        command = target.substr(0, at);
        address = target.substr(at + 1);
    }
    bool commandKnown = false;
    for (const auto& [name, value] : Commands)
        if (command == name) {
            fault.command = value;
            commandKnown = true;
        }
    if (!commandKnown) {
        // If the name is not in the table, the command is read as a hexadecimal byte, with or
        // without 0x, such as "2A".
        const auto byte = hex(command, 0xFF);
        if (!byte) {
            error = "unknown command \"" + command + "\"";
            return false;
        }
        fault.command = static_cast<Byte>(*byte);
    }
    if (at != std::string::npos) {
        const auto value = hex(address, 0xFFFF);
        if (!value) {
            error = "the address \"" + address + "\" is not hexadecimal up to FFFF";
            return false;
        }
        // This check uses the resolved byte, so "80@1000" is refused in the same way as
        // "sync@1000".
        if (fault.command == SyncByte) {
            error = "the sync byte has no address";
            return false;
        }
        fault.address = static_cast<Address>(*value);
    }
    return true;
}

// Which of the settings that belong to one kind only were given.
struct KindSettings {
    bool keep = false;
    bool bytes = false;
};

// One NAME=VALUE setting.
bool readSetting(const std::string& option, Fault& fault, KindSettings& given, std::string& error)
{
    const std::size_t eq = option.find('=');
    const std::string name = option.substr(0, eq);
    const std::string value = eq == std::string::npos ? std::string() : option.substr(eq + 1);
    // "times" without "=all", including a bare "times", must carry a number; numbers are capped at
    // INT_MAX so that they fit the int fields.
    if (name == "skip" || (name == "times" && value != "all") || name == "keep") {
        const auto n = number(value, 10, INT_MAX);
        if (!n) {
            error = "\"" + option + "\" needs a whole number";
            return false;
        }
        if (name == "skip")
            fault.skip = static_cast<int>(*n);
        else if (name == "times")
            fault.times = static_cast<int>(*n);
        else {
            fault.keep = *n;
            given.keep = true;
        }
    } else if (name == "times") {
        // "times=all" becomes INT_MAX, which in practice strikes every matching frame.
        fault.times = INT_MAX;
    } else if (name == "bytes") {
        const auto bytes = hexBytes(value);
        if (!bytes) {
            error = "\"" + option + "\" needs pairs of hexadecimal digits";
            return false;
        }
        // The given bytes replace the default stray bytes; a repeated setting overrides the
        // earlier one.
        fault.stray = *bytes;
        given.bytes = true;
    } else {
        error = "unknown setting \"" + option + "\"";
        return false;
    }
    return true;
}

// The settings after the first comma, one after another.
bool readSettings(std::string options, Fault& fault, KindSettings& given, std::string& error)
{
    while (!options.empty()) {
        std::string option = options;
        // A trailing comma simply ends the loop, but an empty setting between two commas reaches
        // readSetting as an unknown setting.
        if (const std::size_t comma = options.find(','); comma != std::string::npos) {
            option = options.substr(0, comma);
            options.erase(0, comma + 1);
        } else {
            options.clear();
        }
        if (!readSetting(option, fault, given, error))
            return false;
    }
    return true;
}

} // namespace

// The kind and command names listed here are the ones Kinds and Commands accept, so the two have
// to change together.
const char* const FaultOptionHelp =
    "  --fault KIND:COMMAND[@ADDRESS][,skip=N][,times=N|all][,keep=N][,bytes=HEX]\n"
    "      strike the frames of COMMAND (at ADDRESS only, if given): answer SKIP of them\n"
    "      rightly first (default 0), then strike TIMES of them (default 1); may be repeated\n"
    "      KIND     no-answer          the frame is lost: nothing done, nothing sent\n"
    "               refuse             nothing done, 0xA0 sent\n"
    "               cut-short          done; only the first KEEP bytes of the answer go out\n"
    "               wrong-check-bytes  done; a data reply with its check bytes inverted\n"
    "               wrong-data         done; a data reply with its first data byte changed\n"
    "                                  and check bytes to match\n"
    "               stray-bytes        done; BYTES (default 0055) go out ahead of the answer\n"
    "               port-vanishes      the unit hears and answers nothing from then on\n"
    "      COMMAND  sync password write read erase mass-erase load-pc version, or the\n"
    "               command byte in hexadecimal; ADDRESS in hexadecimal (1080 Segment A,\n"
    "               1000 Segment B, FF60 the identification block)\n";

std::optional<Fault> ParseFault(const std::string& text, std::string& error)
{
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos)
        return fail(error, "no ':' between the kind and the command in \"" + text + "\"");
    // Settings begin at the first comma after the colon, so the command and address cannot contain
    // one.
    std::string target = text.substr(colon + 1), settings;
    if (const std::size_t comma = target.find(','); comma != std::string::npos) {
        settings = target.substr(comma + 1);
        target.erase(comma);
    }

    // Kind and command are placeholders that readKind and readTarget overwrite; the other fields
    // keep their defaults from Fault, so skip=0 and times=1 unless given. For example,
    // "cut-short:read@1080,keep=4" gives CutShort, cmd::Read, address 0x1080 and keep 4.
    Fault fault{FaultKind::NoAnswer, 0, std::nullopt};
    KindSettings given;
    if (!readKind(text.substr(0, colon), fault, error) || !readTarget(target, fault, error)
        || !readSettings(settings, fault, given, error))
        return std::nullopt;
    // times can only be zero if it was given as times=0.
    if (fault.times == 0)
        return fail(error, "times=0 would strike nothing");
    if (given.keep && fault.kind != FaultKind::CutShort)
        return fail(error, "keep= belongs to cut-short only");
    if (given.bytes && fault.kind != FaultKind::StrayBytes)
        return fail(error, "bytes= belongs to stray-bytes only");
    return fault;
}

} // namespace unitsim
