// The one serial port of the process, sends and timed waits.
#include "fenlo.h"
#include "fenlo_host.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "state.h"

#include <cstring>
#include <string>

namespace fenlo {

// The open port every export works on. It is null while no port is open, set only once both open
// and configure have succeeded, and cleared by ExitCom.
platform::SerialPort* PortHandle = nullptr;
// One byte longer than RxBufferSize, so takeQueued can always end the bytes it took with a zero,
// even when it takes a full buffer.
unsigned char RxBuffer[RxBufferSize + 1] = {};
// How many bytes the last take put in RxBuffer. TxFenlo sets it back to zero before each send.
std::size_t RxTaken = 0;
unsigned char PatchRequired = 0;
int ProgressDone = 0;
int ProgressTotal = 0;

namespace {

// Holds the text OpenCom returns, so the returned pointer stays valid until the next OpenCom call.
std::string openComResult;

// The subtraction is unsigned, so it still gives the right time across a wrap of the tick counter:
// a start of 0xFFFFFFF0 and a tick of 0x10 give 0x20.
std::uint32_t elapsedSince(std::uint32_t start) { return platform::clock().tick() - start; }

void takeQueued(std::size_t count)
{
    // read gives only bytes already queued, so got may be less than count. Both callers pass at
    // most RxBufferSize, which keeps the zero at RxBuffer[got] inside the array.
    const std::size_t got = PortHandle ? PortHandle->read(RxBuffer, count) : 0;
    RxBuffer[got] = 0;
    RxTaken = got;
}

// A failed query (no port) counts as an empty queue.
long queuedBytes() { return PortHandle ? PortHandle->queued() : 0; }

} // namespace
} // namespace fenlo

using namespace fenlo;

FENLO_API const char* OpenCom(const char* name)
{
    // While a port is open, a second call leaves it alone and returns an empty string instead of
    // the name.
    if (PortHandle) {
        openComResult.clear();
        return openComResult.c_str();
    }
    const std::string given = name ? name : "";
    platform::SerialPort* port = platform::serialProvider().open(given);
    if (!port) {
        // The second line names the device tried and what the system said of it.
        std::string text = "Open COM port error !";
        if (const std::string why = platform::serialProvider().openFailure(); !why.empty())
            text += "\n" + why;
        platform::messageBox(text.c_str(), "COM Error", FENLO_MB_ICONERROR);
        openComResult = "Error";
        return openComResult.c_str();
    }
    // A line that opened but cannot be configured is closed again, so PortHandle never holds an
    // unconfigured port.
    if (!port->configure()) {
        std::string text = "COM Port Error. Please Check your COM port!";
        if (const std::string why = port->configureFailure(); !why.empty())
            text += "\n" + why;
        platform::messageBox(text.c_str(), "COM Error", FENLO_MB_OK);
        port->close();
        openComResult = "Error";
        return openComResult.c_str();
    }
    PortHandle = port;
    // On success the caller gets back the name it gave, or an empty string when the name was null.
    openComResult = given;
    return openComResult.c_str();
}

FENLO_API void ExitCom(void)
{
    if (!PortHandle)
        return;
    PortHandle->close();
    PortHandle = nullptr;
}

// Each pass pumps messages and spins the clock until ms ticks have passed. A zero wait returns at
// once.
FENLO_API void Delay(unsigned long ms)
{
    const std::uint32_t start = platform::clock().tick();
    while (elapsedSince(start) < ms) {
        platform::pumpMessages();
        platform::clock().spin();
    }
}

FENLO_API bool TxFenlo(const unsigned char* bytes, unsigned char count)
{
    if (!PortHandle)
        return false;
    // Drops whatever the line had queued and clears the buffer, so the next WaitRx sees only the
    // answer to this send.
    PortHandle->purgeInput();
    std::memset(RxBuffer, 0, RxBufferSize);
    RxTaken = 0;
    if (bytes && count > 0)
        PortHandle->write(bytes, count);
    Delay(30);
    return true;
}

FENLO_API bool FenloRespond(void)
{
    // Sends one fixed byte through TxFenlo, with the same purge and 30 ms wait.
    static const unsigned char sync = 0x80;
    return TxFenlo(&sync, 1);
}

FENLO_API bool WaitRx(unsigned int timeout_ms, unsigned int count)
{
    const std::uint32_t start = platform::clock().tick();
    // Polls every 10 ms. It returns early only when exactly count bytes are queued, so a queue
    // that skips past count waits out the whole timeout.
    while (elapsedSince(start) < timeout_ms) {
        platform::pumpMessages();
        platform::clock().sleep(10);
        const long queued = queuedBytes();
        // More than the buffer holds is never taken here, whatever was asked for.
        if (queued >= 0 && static_cast<unsigned long>(queued) == count && count <= RxBufferSize) {
            takeQueued(count);
            return true;
        }
    }
    // At the timeout, a queue larger than the buffer is purged and gives false. Otherwise whatever
    // is queued is taken and true is returned, even with fewer bytes than asked: with count 5 and
    // 3 queued, RxTaken becomes 3. A failed query takes nothing.
    const long queued = queuedBytes();
    if (queued > static_cast<long>(RxBufferSize)) {
        if (PortHandle)
            PortHandle->purgeInput();
        return false;
    }
    takeQueued(queued > 0 ? static_cast<std::size_t>(queued) : 0);
    return true;
}
