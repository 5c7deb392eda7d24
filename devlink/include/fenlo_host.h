/* Hooks through which the host program lends Fenlo its window system. */
#ifndef FENLO_HOST_H
#define FENLO_HOST_H

#include "fenlo.h"

/* Message box styles, as Fenlo passes them. */
#define FENLO_MB_OK 0x00u
#define FENLO_MB_ICONERROR 0x10u

/* Runs the host's pending window messages; called on every turn of every wait (Delay spins
   on it, WaitRx calls it every 10 ms), so a transfer can call back into the host. */
typedef void (*FenloMessagePump)(void);
/* Shows a modal box without owner and returns once it is answered; text and caption are
   UTF-8, and a port error's text has a second line with the device and the reason. `style`
   is FENLO_MB_OK or FENLO_MB_ICONERROR. */
typedef void (*FenloMessageBox)(const char* text, const char* caption, unsigned int style);

/* Turns the port name given to OpenCom into the path of the device to open; called each time
   OpenCom opens a port. The text returned stays valid until the hook is called again; null leaves the
   name to the default rule. */
typedef const char* (*FenloPortLookup)(const char* name);

/* Install a hook for the whole process, replacing the one before; hooks are called on the
   caller's thread. A null hook restores the default: no pump; boxes go to standard error
   as "caption: text"; a port name "COMn" (any letter case, n from 1) is the device
   /dev/ttyS(n-1) and any other name is a device path as given. */
FENLO_API void FenloSetMessagePump(FenloMessagePump pump);
FENLO_API void FenloSetMessageBox(FenloMessageBox box);
FENLO_API void FenloSetPortLookup(FenloPortLookup lookup);

#endif
