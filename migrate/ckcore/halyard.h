// The porter core library's interface: the environment files and their sources, the comparer of list
// items, the list sink the caller supplies, the status codes and the two exported factories.
//
// Every operation returns a status code: negative for failure (the failure's text is left as this thread's
// error information, see platform::getErrorInfo), 0 for success, 1 for nothing done, not found or no
// room. Strings cross as zero-terminated UTF-16; a string the library returns is the caller's, to be freed
// with the task allocator (platform::freeString). Items are named by line ids.
//
// The message boxes the library shows (a failed backup, errors in an alias file) go through the program's
// platform::ui(): a program installs its services with platform::setUi, and the library reaches the same
// services through the one shared platform library of the process.
#pragma once

#include <cstdint>

#include "migrate/platform/com.h"

/// Which view of a file GetSource returns.
enum HalyardSourceKind : std::int32_t {
    HALYARD_SOURCE_MENUS = 0,
    HALYARD_SOURCE_TOOLBARS = 1,
    HALYARD_SOURCE_ALIASES = 2,
    HALYARD_SOURCE_EXTERNAL_COMMANDS = 3,
};

/// Status codes of list items; each selects an icon. Items copied in during this run have their own.
enum HalyardItemStatus : std::int32_t {
    HALYARD_STATUS_ALIAS_ROOT = 1,
    HALYARD_STATUS_MENU_ROOT = 2,
    HALYARD_STATUS_MENU_TITLE = 4,
    HALYARD_STATUS_MENU_TITLE_COPIED = 5,
    HALYARD_STATUS_SUBMENU = 6,
    HALYARD_STATUS_SUBMENU_COPIED = 7,
    HALYARD_STATUS_ITEM = 8,
    HALYARD_STATUS_ITEM_COPIED = 9,
    HALYARD_STATUS_TOOLBAR = 10,  // also the root of the toolbar view
    HALYARD_STATUS_TOOLBAR_COPIED = 11,
    HALYARD_STATUS_KEEP_ICON = 12,  // SetRoot: rename and keep the icon
};

/// Flags of Add and AddInto: report the new items with the status of items read from the file.
constexpr std::int32_t HALYARD_ADD_AS_READ = 1;

/// The list or tree that shows a source's items; implemented by the caller.
class IHalyardListSink : public platform::IUnknown {
  public:
    static constexpr platform::IID iid = platform::guid("{9193DB12-6C61-11D1-AC97-0060B03C11D8}");
    /// Creates the root item with the file's name, or renames it (status 12 keeps the icon).
    virtual platform::HRESULT SetRoot(std::int32_t status, const char16_t* name) = 0;
    /// Adds an item at the top level (below the root in a tree).
    virtual platform::HRESULT AddItem(std::int32_t id, const char16_t* label, std::int32_t status) = 0;
    /// Adds an item as the last child of the item `parentId`.
    virtual platform::HRESULT AddChild(std::int32_t parentId, std::int32_t id, const char16_t* label,
                                       std::int32_t status) = 0;
    virtual platform::HRESULT SetItem(std::int32_t id, const char16_t* label, std::int32_t status) = 0;
    /// Inserts an item after the sibling `afterId`; with 0 this is AddItem.
    virtual platform::HRESULT InsertAfter(std::int32_t afterId, std::int32_t id, const char16_t* label,
                                          std::int32_t status) = 0;
    /// Deletes the item and its children.
    virtual platform::HRESULT RemoveItem(std::int32_t id) = 0;
    virtual platform::HRESULT Clear() = 0;

  protected:
    ~IHalyardListSink() = default;
};

/// Optional second interface of a list sink with columns: the alias sources report their rows through it
/// when the sink has it, and otherwise as items labelled with the first column.
class IHalyardRowSink : public platform::IUnknown {
  public:
    static constexpr platform::IID iid = platform::guid("{9193DB13-6C61-11D1-AC97-0060B03C11D8}");
    /// Adds a row of `count` cells (one per column of the source) with its id and status.
    virtual platform::HRESULT AddRow(std::int32_t id, const char16_t* const* cells, std::int32_t count,
                                     std::int32_t status) = 0;

  protected:
    ~IHalyardRowSink() = default;
};

/// Orders two items of a source for display.
class IHalyardSortCompare : public platform::IUnknown {
  public:
    static constexpr platform::IID iid = platform::guid("{9193DB0F-6C61-11D1-AC97-0060B03C11D8}");
    /// `*result` is negative, zero or positive as `first` comes before, with or after `second` by the
    /// display key of `column` (menus: by position in the file, whatever the column).
    virtual platform::HRESULT Compare(std::int32_t first, std::int32_t second, std::int32_t column,
                                      std::int32_t* result) = 0;

  protected:
    ~IHalyardSortCompare() = default;
};

/// One view of a file: the items it lists and the copy operations into it.
class IHalyardEnvSource : public platform::IUnknown {
  public:
    static constexpr platform::IID iid = platform::guid("{9193DB10-6C61-11D1-AC97-0060B03C11D8}");
    /// The column titles of a list view, separated by tabs (a task-allocator string); null when the source
    /// has none (menus, toolbars).
    virtual platform::HRESULT GetColumns(char16_t** columns) = 0;
    /// Reports the file's path as the root and then the items, in file order, to `sink`.
    virtual platform::HRESULT Fill(IHalyardListSink* sink) = 0;
    /// Keeps `sink` (with a reference) to tell it of later changes.
    virtual platform::HRESULT SetListSink(IHalyardListSink* sink) = 0;
    /// A comparer for the children of `itemId`; E_NOTIMPL where the source has no order of its own.
    virtual platform::HRESULT GetSortCompare(std::int32_t itemId, IHalyardSortCompare** comparer) = 0;
    /// Replaces `toItem` by a copy of `fromItem` of `from`; with `from` this source, moves `fromItem` to
    /// just after `toItem`.
    virtual platform::HRESULT Replace(IHalyardEnvSource* from, std::int32_t fromItem,
                                      std::int32_t toItem) = 0;
    /// Copies `fromItem` of `from` next to the item `position`.
    virtual platform::HRESULT Add(IHalyardEnvSource* from, std::int32_t fromItem, std::int32_t position,
                                  std::int32_t flags) = 0;
    /// The Add button: with `intoItem` 0 a pop-up menu becomes a new pop-up menu (result 1 when the file
    /// already has 16), otherwise a submenu of `intoItem`; toolbars and aliases are added as by Add.
    virtual platform::HRESULT AddInto(IHalyardEnvSource* from, std::int32_t fromItem, std::int32_t intoItem,
                                      std::int32_t flags) = 0;
    virtual platform::HRESULT Remove(std::int32_t item) = 0;
    /// Drops the sink kept by SetListSink.
    virtual platform::HRESULT ReleaseListSink() = 0;
    /// Nonzero when the file has no unsaved change.
    virtual std::int32_t IsUnchanged() = 0;

  protected:
    ~IHalyardEnvSource() = default;
};

/// A host environment file: a menu file or a command alias file.
class IHalyardEnvFile : public platform::IUnknown {
  public:
    static constexpr platform::IID iid = platform::guid("{9193DB11-6C61-11D1-AC97-0060B03C11D8}");
    /// A copy of the path (task allocator; the caller frees it).
    virtual platform::HRESULT GetPath(char16_t** path) = 0;
    /// Reads and parses the file; on failure the previous file and path stay in force.
    virtual platform::HRESULT Open(const char16_t* path) = 0;
    /// Finds the host's file through the registry and opens it: null `current` for the earlier release,
    /// non-null for the current one (a menu file named vexa.mnu is backed up first). 1 when not found.
    virtual platform::HRESULT OpenFromRegistry(const void* current) = 0;
    /// Writes the file back to its path; unchanged lines keep their bytes.
    virtual platform::HRESULT Save() = 0;
    /// Saves under a new path; on failure the old path stays. Listeners are told the new name.
    virtual platform::HRESULT SaveAs(const char16_t* path) = 0;
    /// Nonzero when nothing is open or nothing has changed since the last open or save.
    virtual std::int32_t IsUnchanged() = 0;
    /// The source of `kind` (HalyardSourceKind), created on first use; each call adds a reference.
    virtual platform::HRESULT GetSource(std::int32_t kind, IHalyardEnvSource** source) = 0;
    /// Keeps `sink` (with a reference) to tell it the new name after SaveAs.
    virtual platform::HRESULT AddListener(IHalyardListSink* sink) = 0;

  protected:
    ~IHalyardEnvFile() = default;
};

#define HALYARD_EXPORT extern "C" __attribute__((visibility("default")))

/// Creates a menu file object (ordinal 1); `*file` holds one reference for the caller.
HALYARD_EXPORT platform::HRESULT HalyardCreateMnuFile(IHalyardEnvFile** file);
/// Creates a command alias file object (ordinal 2).
HALYARD_EXPORT platform::HRESULT HalyardCreatePgpFile(IHalyardEnvFile** file);
