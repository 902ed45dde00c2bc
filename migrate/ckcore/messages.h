// The core library's string table: every text it shows or hands to its caller.
#pragma once

namespace Halyard::msg {

// Text of the E_FAIL error that guarded() reports when an operation throws anything other than
// std::bad_alloc.
inline constexpr char kInternalError[] = "An internal error has occurred.";
// Text of the E_OUTOFMEMORY error that guarded() reports when an operation throws std::bad_alloc.
inline constexpr char kOutOfMemory[] =
    "Out of memory.  You may be able to solve this problem if you close some other applications.";
inline constexpr char kRegistryError[] = "An error has occurred accessing the system registry.";
inline constexpr char kReadOnly[] =
    "That file is read-only.  Change the file's properties or save to a different file.";

// Caption of the warning box that MnuFile::beforeOpeningCurrent shows when the backup copy could
// not be made.
inline constexpr char kPorterCaption[] = "Menu and Toolbar Porter";
/// %s: the path of the menu file.
inline constexpr char kBackupFailed[] =
    "An attempt to back up \"%s\" has failed.\nIt is highly recommended that you make a back-up copy of your "
    "VEXA.MNU before continuing.";
/// %s: the base name of the menu file.
inline constexpr char kBackupName[] = "Backup of %s";

// Caption of the OK/Cancel warning that PgpFile::parse shows for each rejected alias line.
inline constexpr char kPgpCaption[] = "PGP Porter";
// Each kPgp* text below is used as an snprintf format with exactly one int argument (the 1-based
// line number), so each must keep exactly one %d and no other conversion.
inline constexpr char kPgpFirstField[] = "Error at line %d: unable to discern first field";
inline constexpr char kPgpAliasFields[] = "Error at line %d: alias entries have only two fields.";
inline constexpr char kPgpSingleWord[] = "Error at line %d: the aliased command must be a single word.";
inline constexpr char kPgpAsterisk[] = "Error at line %d: Prefix command name with an asterisk (*)";
inline constexpr char kPgpMemory[] = "Error at line %d: bad memory size specification";
inline constexpr char kPgpReturnType[] = "Error at line %d: bad return type specification";
inline constexpr char kPgpPromptMissing[] = "Error at line %d: prompt missing for block input mode";
inline constexpr char kPgpTooManyFields[] = "Error at line %d: too many fields";

}  // namespace Halyard::msg
