// The plug-in's messages: the resource library that holds them, fetching one by number and printing it.
#pragma once

#include <string>

namespace lsconvert {

enum MessageId : unsigned {
    kMsgOldHost = 1001,
    kMsgNoLmanStates = 1002,
    kMsgTempStateFailed = 1003,
    kMsgOverwriteQuestion = 1004,
    kMsgCancelled = 1005,
    kMsgRemoveFailed = 1006,
    kMsgWriteFailed = 1007,
    kMsgApplyFailed = 1008,
    kMsgDeleteQuestion = 1009,
    kMsgAskDelete = 1010,
    kMsgAskOverwrite = 1011,
    kMsgModeKeywords = 1012,
    kMsgModePrompt = 1013,
    kMsgStateKeywords = 1014,
    kMsgStatePrompt = 1015,
    kMsgStateFrame = 1016,
    kMsgNoHostStates = 1017,
    kMsgBannerLs = 1018,
    kMsgBannerLman = 1019,
    kMsgLocalConvertLs = 1020,
    kMsgLocalConvertLman = 1021,
    kMsgBadName = 1022,
    kMsgConverted = 1023,
    kMsgLeftOnLayers = 1024,
};

/// Loads the resource library that sits beside the plug-in module `modulePath`: its name is the module's
/// with ".vxp" replaced by "Res.dll", loaded by bare name through the ordinary library search. False when
/// it cannot be loaded.
bool loadResourceLibrary(const std::string& modulePath);
/// Frees the resource library; nothing happens when it is not loaded.
void freeResourceLibrary();
/// Handle of the loaded resource library, null while none is loaded.
void* resourceLibrary();

/// The text of a message in the active code page; empty when the table has no such entry.
std::string message(unsigned id);
/// Prints a message, a printf format, with its arguments on the command line.
void printMessage(unsigned id, ...);

}  // namespace lsconvert
