// The host's editor services for plug-ins: command groups, Morlang functions, prompts, the command line,
// alerts, system variables, help and value formatting.
#pragma once

#include "migrate/hostapi/vexa_error_status.h"
#include "migrate/hostapi/vxdb.h"
#include "migrate/hostapi/vxresbuf.h"
#include "migrate/hostapi/vxrx.h"

/// System registry entry of the command stack.
constexpr const char* VXED_REGISTERED_COMMANDS = "VEXA_REGISTERED_COMMANDS";

namespace VxEdCommandFlags {
constexpr int kModal = 0x00000000;
constexpr int kTransparent = 0x00000001;
}  // namespace VxEdCommandFlags

class VxEdUIContext;
class VxEdCommand;

/// The host's command stack: commands in named groups, found by global or local name.
class VxEdCommandStack : public VxRxObject {
  public:
    /// Adds a command to a group (made when missing). eDuplicateKey when the global name is taken by
    /// another group, eInvalidInput for empty names or a null handler.
    virtual Vexa::ErrorStatus addCommand(const char* groupName, const char* globalName, const char* localName,
                                         int commandFlags, VxRxFunctionPtr handler,
                                         VxEdUIContext* uiContext = nullptr, int fcode = -1,
                                         void* resourceHandle = nullptr,
                                         VxEdCommand** commandDefined = nullptr) = 0;
    /// Removes a group with all its commands; eKeyNotFound when there is none.
    virtual Vexa::ErrorStatus removeGroup(const char* groupName) = 0;
    static const VxRxClass* desc();
};

// ---- Morlang functions -----------------------------------------------------------------------------

/// Defines the Morlang function `name` for the calling plug-in with its function code. VXRTNORM when defined,
/// VXRTERROR when the host refuses (bad name, or the name belongs to another plug-in).
int vxedDefun(const char* name, int funcCode);
/// Undefines a function of the calling plug-in. VXRTNORM, or VXRTERROR when it had none of that name and
/// code.
int vxedUndef(const char* name, int funcCode);
/// Makes `handler` called directly for the function code. VXRTNORM, or VXRTERROR for an unknown code.
int vxedRegFunc(int (*handler)(), int funcCode);
/// The arguments of the Morlang call being served (owned by the host; valid during the call), or null.
VxResBuf* vxedGetArgs();
/// Sets the result of the Morlang call being served to T or nil.
int vxedRetT();
int vxedRetNil();

// ---- Prompts and the command line ------------------------------------------------------------------

/// Sets the keywords (blank separated; capital letters mark the shortest abbreviation) for the next
/// vxedGetKword. VXRTNORM.
int vxedInitGet(int flags, const char* keywords);
/// Prints `prompt` and reads a reply from the command stream. VXRTNORM with the keyword (or the text typed
/// when it matches none) in `result`, which must hold 132 characters (longer replies are cut);
/// VXRTNONE for an empty reply, VXRTCAN when cancelled or the input ended, VXRTERROR on an error.
int vxedGetKword(const char* prompt, char* result);
/// Prints printf-formatted text on the command line. VXRTNORM.
int vxutPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// Shows an alert box with `text`. VXRTNORM.
int vxedAlert(const char* text);

// ---- Variables, help, formatting -------------------------------------------------------------------

/// Reads a system variable into `result`: VXRTSHORT, VXRTLONG, VXRTREAL or VXRTSTR (a malloc'd copy that the
/// caller frees with vexa_free). VXRTNORM, or VXRTERROR when the variable is unknown.
int vxedGetVar(const char* name, VxResBuf* result);
/// Attaches a help file and topic to a command or function name. VXRTNORM, VXRTERROR for a null name.
int vxedSetFunHelp(const char* name, const char* helpFile, const char* topic, int command);
/// Formats a real (`unit` and `precision` -1: the drawing's current settings) into `text` (64 bytes).
int vxdbRToS(double value, int unit, int precision, char* text);
/// Formats an angle in radians as degrees into `text` (64 bytes).
int vxdbAngToS(double value, int unit, int precision, char* text);

/// The current viewport of the current drawing, or a null id when there is none.
VxDbObjectId vxedGetCurViewportObjectId();
