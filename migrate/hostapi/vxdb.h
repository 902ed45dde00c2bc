// The host's drawing database as plug-ins see it: handles and object ids, opened objects, the layer and
// linetype tables with their records and iterators, viewports, dictionaries, extended data, registered
// applications, the symbol-name service and the layer state manager.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "migrate/hostapi/vexa_error_status.h"
#include "migrate/hostapi/vxresbuf.h"
#include "migrate/hostapi/vxrx.h"

namespace VxDb {

enum OpenMode {
    kForRead = 0,
    kForWrite = 1,
};

/// Lineweights in hundredths of a millimetre, and the three special values.
enum LineWeight : int {
    kLnWtByLwDefault = -3,
    kLnWtByBlock = -2,
    kLnWtByLayer = -1,
    kLnWt000 = 0,
    kLnWt211 = 211,
};

/// Longest symbol name (layer, linetype, layer state, application) the host accepts, in bytes.
constexpr int kMaxSymbolNameLength = 255;
/// Longest text of one extended data string item, in bytes.
constexpr int kMaxXDataStringLength = 255;
/// Most bytes one 1004 (binary chunk) item holds.
constexpr int kMaxXDataChunkLength = 127;
/// Most bytes of extended data one object carries, all applications together: each item counts 2 bytes for
/// its code and then 2 + its length for a text or a chunk, 24 for a point, 8 for a real, 2 for
/// a 16-bit and 4 for a 32-bit integer.
constexpr int kMaxXDataBytes = 16383;

}  // namespace VxDb

/// An object's handle: a 64-bit number, written as hexadecimal text.
class VxDbHandle {
  public:
    VxDbHandle() = default;
    explicit VxDbHandle(std::uint64_t value) : value_(value) {}
    /// From hexadecimal text; the null handle when the text is not a hexadecimal number.
    explicit VxDbHandle(const char* hexText) {
        if (!hexText || !*hexText) return;
        char* end = nullptr;
        unsigned long long v = std::strtoull(hexText, &end, 16);
        if (end && *end == '\0' && hexText[0] != '-' && hexText[0] != '+' && hexText[0] != ' ') value_ = v;
    }
    bool isNull() const { return value_ == 0; }
    std::uint64_t value() const { return value_; }
    /// Writes the handle as upper-case hexadecimal text into `buffer`, which holds at least 17 bytes.
    void getIntoAsciiBuffer(char* buffer) const {
        std::snprintf(buffer, 17, "%llX", static_cast<unsigned long long>(value_));
    }
    bool operator==(const VxDbHandle&) const = default;

  private:
    std::uint64_t value_ = 0;
};

class VxDbDatabase;

/// Identifies an object of an open drawing for as long as the drawing is open.
class VxDbObjectId {
  public:
    VxDbObjectId() = default;
    VxDbObjectId(VxDbDatabase* database, VxDbHandle handle) : database_(database), handle_(handle) {}
    static const VxDbObjectId kNull;

    bool isNull() const { return database_ == nullptr || handle_.isNull(); }
    VxDbHandle handle() const { return handle_; }
    VxDbDatabase* database() const { return database_; }
    bool operator==(const VxDbObjectId&) const = default;

  private:
    VxDbDatabase* database_ = nullptr;
    VxDbHandle handle_;
};

inline const VxDbObjectId VxDbObjectId::kNull{};

/// An object opened from the database. Every open is ended by close(), after which the pointer is no longer
/// valid. While one opener writes, nobody else may open the object; readers may share it.
class VxDbObject {
  public:
    virtual VxDbObjectId objectId() const = 0;
    virtual bool isErased() const = 0;
    virtual bool isWriteEnabled() const = 0;
    /// Ends this open. eOk, or an error when the host cannot finish it (the pointer is gone either way).
    virtual Vexa::ErrorStatus close() = 0;
    /// A copy of the extended data of `appName` (of every application when null): a 1001 item naming the
    /// application, then its items. Null when there is none or memory ran out. Release with vxutRelRb.
    virtual VxResBuf* xData(const char* appName = nullptr) const = 0;
    /// Replaces the extended data of the application named by each 1001 item with the items after it up to
    /// the next 1001; a 1001 item alone removes that application's data. eNotOpenForWrite, eRegappIdNotFound
    /// (application not registered), eInvalidExtendedData (unknown code, no 1001 head, a chunk longer than
    /// kMaxXDataChunkLength), eStringTooLong (a text over kMaxXDataStringLength), eXdataSizeExceeded (the
    /// object would carry more than kMaxXDataBytes). Nothing changes when it refuses.
    virtual Vexa::ErrorStatus setXData(const VxResBuf* xdata) = 0;

  protected:
    virtual ~VxDbObject();
};

class VxDbSymbolTableRecord : public VxDbObject {
  public:
    /// The record's name; the text belongs to the record and lives until it is closed.
    virtual Vexa::ErrorStatus getName(const char*& name) const = 0;
    /// A malloc'd copy of the name for the caller to free with vexa_free; eOutOfMemory when none was made.
    virtual Vexa::ErrorStatus getName(char*& name) const = 0;
    /// Part of an external reference.
    virtual bool isDependent() const = 0;
    /// The external reference it belongs to is resolved.
    virtual bool isResolved() const = 0;
};

/// A colour by index (1-255 on layers).
class VxCmColor {
  public:
    VxCmColor() = default;
    explicit VxCmColor(short index) : index_(index) {}
    short colorIndex() const { return index_; }
    Vexa::ErrorStatus setColorIndex(short index) {
        if (index < 0 || index > 256) return Vexa::eInvalidInput;
        index_ = index;
        return Vexa::eOk;
    }

  private:
    short index_ = 7;
};

/// A layer. Setters need the record open for write (else eNotOpenForWrite) and refuse values a layer cannot
/// take with eInvalidInput.
class VxDbLayerTableRecord : public VxDbSymbolTableRecord {
  public:
    virtual bool isFrozen() const = 0;
    virtual Vexa::ErrorStatus setIsFrozen(bool frozen) = 0;
    virtual bool isOff() const = 0;
    virtual Vexa::ErrorStatus setIsOff(bool off) = 0;
    /// Frozen in new viewports.
    virtual bool VPDFLT() const = 0;
    virtual Vexa::ErrorStatus setVPDFLT(bool frozen) = 0;
    virtual bool isLocked() const = 0;
    virtual Vexa::ErrorStatus setIsLocked(bool locked) = 0;
    virtual VxCmColor color() const = 0;
    /// Colour index 1-255.
    virtual Vexa::ErrorStatus setColor(const VxCmColor& color) = 0;
    virtual Vexa::ErrorStatus setColorIndex(short index) = 0;
    virtual VxDbObjectId linetypeObjectId() const = 0;
    /// Must name a linetype of the drawing.
    virtual Vexa::ErrorStatus setLinetypeObjectId(const VxDbObjectId& id) = 0;
    virtual VxDb::LineWeight lineWeight() const = 0;
    /// The default (-3) or one of the standard widths 0-211.
    virtual Vexa::ErrorStatus setLineWeight(VxDb::LineWeight weight) = 0;
    virtual bool isPlottable() const = 0;
    virtual Vexa::ErrorStatus setIsPlottable(bool plottable) = 0;
    virtual VxDbObjectId plotStyleNameId() const = 0;
    /// Must name a plot style name object of the drawing.
    virtual Vexa::ErrorStatus setPlotStyleName(const VxDbObjectId& id) = 0;
};

class VxDbLinetypeTableRecord : public VxDbSymbolTableRecord {};

class VxDbSymbolTable : public VxDbObject {
  public:
    /// The id of the record named `name` (not case-sensitive); eKeyNotFound when there is none.
    virtual Vexa::ErrorStatus getAt(const char* name, VxDbObjectId& id, bool getErased = false) const = 0;
    virtual bool has(const char* name) const = 0;
};

/// Walks the layer table in table order. Delete it when done.
class VxDbLayerTableIterator {
  public:
    virtual ~VxDbLayerTableIterator();
    virtual void start(bool atBeginning = true, bool skipErased = true) = 0;
    virtual bool done() const = 0;
    virtual void step(bool forward = true, bool skipErased = true) = 0;
    virtual Vexa::ErrorStatus getRecordId(VxDbObjectId& id) const = 0;
    virtual Vexa::ErrorStatus getRecord(VxDbLayerTableRecord*& record, VxDb::OpenMode mode,
                                        bool openErased = false) const = 0;
};

class VxDbLayerTable : public VxDbSymbolTable {
  public:
    virtual Vexa::ErrorStatus newIterator(VxDbLayerTableIterator*& iterator, bool atBeginning = true,
                                          bool skipErased = true) const = 0;
};

class VxDbLinetypeTable : public VxDbSymbolTable {};

class VxDbViewport : public VxDbObject {
  public:
    /// The viewport's number on screen, -1 when it is not on screen.
    virtual int number() const = 0;
    virtual bool isLayerFrozenInViewport(const VxDbObjectId& layerId) const = 0;
};

/// Walks a dictionary's entries as they were when it was made. Delete it when done.
class VxDbDictionaryIterator {
  public:
    virtual ~VxDbDictionaryIterator();
    virtual const char* name() const = 0;
    virtual VxDbObjectId objectId() const = 0;
    virtual bool done() const = 0;
    /// Moves to the next entry; false at the end.
    virtual bool next() = 0;
};

class VxDbDictionary : public VxDbObject {
  public:
    /// A new iterator (kDictSorted: by name), or null when out of memory.
    virtual VxDbDictionaryIterator* newIterator(VxRx::DictIterType type = VxRx::kDictSorted) const = 0;
    virtual std::uint32_t numEntries() const = 0;
    virtual Vexa::ErrorStatus getAt(const char* name, VxDbObjectId& id) const = 0;
};

/// The host's named layer states of one drawing, kept in its layer states dictionary. Names are not
/// case-sensitive.
class VxDbLayerStateManager {
  public:
    enum LayerStateMask {
        kNone = 0x0,
        kOn = 0x1,
        kFrozen = 0x2,
        kLocked = 0x4,
        kPlot = 0x8,
        kNewViewport = 0x10,
        kColor = 0x20,
        kLineType = 0x40,
        kLineWeight = 0x80,
        kPlotStyle = 0x100,
        kAll = 0x1FF,
    };
    /// The layer states dictionary; a null id when the drawing has none and `createIfNotPresent` is false.
    virtual VxDbObjectId layerStatesDictionaryId(bool createIfNotPresent = false) = 0;
    virtual bool hasLayerState(const char* name) = 0;
    /// Records every layer's properties chosen by `mask` as a state of that name, replacing a state of the
    /// same name. eInvalidSymbolTableName / eSymbolNameTooLong for a bad name.
    virtual Vexa::ErrorStatus saveLayerState(const char* name, LayerStateMask mask) = 0;
    /// Sets the properties the state recorded on the layers it names that still exist. eKeyNotFound.
    virtual Vexa::ErrorStatus restoreLayerState(const char* name) = 0;
    /// eKeyNotFound when there is no such state.
    virtual Vexa::ErrorStatus deleteLayerState(const char* name) = 0;
    /// Gives the state `oldName` the name `newName`, keeping what it recorded. eKeyNotFound when there is no
    /// state `oldName`, eDuplicateKey when another state has `newName`, the symbol name errors for a bad one.
    virtual Vexa::ErrorStatus renameLayerState(const char* oldName, const char* newName) = 0;

  protected:
    virtual ~VxDbLayerStateManager();
};

/// An open drawing.
class VxDbDatabase {
  public:
    virtual Vexa::ErrorStatus getLayerTable(VxDbLayerTable*& table, VxDb::OpenMode mode) = 0;
    virtual Vexa::ErrorStatus getLinetypeTable(VxDbLinetypeTable*& table, VxDb::OpenMode mode) = 0;
    /// The current layer.
    virtual VxDbObjectId clayer() const = 0;
    /// The id of the object with `handle`; eUnknownHandle when there is none (objects are never created).
    virtual Vexa::ErrorStatus getVxDbObjectId(VxDbObjectId& id, bool createIfNotFound,
                                              const VxDbHandle& handle, std::uint32_t reserved = 0) = 0;
    /// The drawing's layer state manager; null when the host has none for it.
    virtual VxDbLayerStateManager* getLayerStateManager() = 0;

  protected:
    virtual ~VxDbDatabase();
};

class VxDbHostApplicationServices {
  public:
    /// The drawing commands work on; null when no drawing is open.
    virtual VxDbDatabase* workingDatabase() const = 0;

  protected:
    virtual ~VxDbHostApplicationServices();
};

VxDbHostApplicationServices* vxdbHostApplicationServices();

/// Opens an object by id. eNullObjectId, eUnknownHandle, eWasErased (unless `openErased`), eWasOpenForWrite,
/// eWasOpenForRead (a write while readers hold it).
Vexa::ErrorStatus vxdbOpenVxDbObject(VxDbObject*& object, const VxDbObjectId& id, VxDb::OpenMode mode,
                                     bool openErased = false);

/// Opens an object of class T; eNotThatKindOfClass (and nothing stays open) when it is of another class.
template <class T>
Vexa::ErrorStatus vxdbOpenObject(T*& object, const VxDbObjectId& id, VxDb::OpenMode mode,
                                 bool openErased = false) {
    object = nullptr;
    VxDbObject* opened = nullptr;
    Vexa::ErrorStatus es = vxdbOpenVxDbObject(opened, id, mode, openErased);
    if (es != Vexa::eOk) return es;
    object = dynamic_cast<T*>(opened);
    if (!object) {
        opened->close();
        return Vexa::eNotThatKindOfClass;
    }
    return Vexa::eOk;
}

/// Registers an application name in the working drawing (nothing happens when it is registered already).
/// VXRTNORM, or VXRTERROR for a name that is not a valid symbol name.
int vxdbRegApp(const char* appName);

namespace VxDbSymbolUtilities {

class Services {
  public:
    /// eOk for a valid symbol name: not empty, at most kMaxSymbolNameLength bytes, no control characters,
    /// none of <>/\":;?*,=` and no '|' unless `allowVerticalBar`, no leading or trailing blank.
    /// eSymbolNameTooLong or eInvalidSymbolTableName otherwise.
    virtual Vexa::ErrorStatus validateSymbolName(const char* name, bool allowVerticalBar) const = 0;

  protected:
    virtual ~Services();
};

const Services* servicesPtr();

}  // namespace VxDbSymbolUtilities
