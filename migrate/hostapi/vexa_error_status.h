// Error statuses of the host's plug-in interface: 0 is success, every other value names a refusal and has a
// text from vexaErrorStatusText.
#pragma once

namespace Vexa {

enum ErrorStatus {
    eOk = 0,
    eNotImplemented = 1,
    eNotApplicable = 2,
    eInvalidInput = 3,
    eNullObjectId = 4,
    eKeyNotFound = 5,
    eDuplicateKey = 6,
    eUnknownHandle = 7,
    eWasErased = 8,
    eWasOpenForRead = 9,
    eWasOpenForWrite = 10,
    eNotOpenForWrite = 11,
    eNotThatKindOfClass = 12,
    eInvalidSymbolTableName = 13,
    eSymbolNameTooLong = 14,
    eRegappIdNotFound = 15,
    eInvalidExtendedData = 16,
    eXdataSizeExceeded = 17,
    eStringTooLong = 18,
    eOutOfMemory = 19,
    eNoDatabase = 20,
    eLockViolation = 21,
};

}  // namespace Vexa

/// The host's text for an error status ("eKeyNotFound"); never null, "eUnknownErrorStatus" for values the
/// host does not know.
const char* vexaErrorStatusText(Vexa::ErrorStatus status);
