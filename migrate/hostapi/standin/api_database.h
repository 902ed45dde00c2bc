// The stand-in's implementation of the plug-in database interface over the host's drawing: opened-object
// bookkeeping, object ids and the layer state manager.
#pragma once

#include <unordered_map>

#include "migrate/hostapi/standin/drawing.h"
#include "migrate/hostapi/vxdb.h"

namespace vexa {

class Host;
class FaultPlan;

class StandinDatabase final : public VxDbDatabase,
                              public VxDbLayerStateManager,
                              public VxDbHostApplicationServices {
  public:
    StandinDatabase(Host& host, FaultPlan& faults) : host_(host), faults_(faults) {}
    ~StandinDatabase() override;

    Drawing& drawing();
    FaultPlan& faults() { return faults_; }
    VxDbObjectId idOf(Handle h) { return VxDbObjectId(this, VxDbHandle(h)); }

    /// Records an open; the error when the object's current opens forbid it.
    Vexa::ErrorStatus acquire(Handle h, VxDb::OpenMode mode);
    void release(Handle h, VxDb::OpenMode mode);
    /// Forgets every open (the drawing was replaced).
    void resetOpens() { opens_.clear(); }

    // VxDbDatabase
    Vexa::ErrorStatus getLayerTable(VxDbLayerTable*& table, VxDb::OpenMode mode) override;
    Vexa::ErrorStatus getLinetypeTable(VxDbLinetypeTable*& table, VxDb::OpenMode mode) override;
    VxDbObjectId clayer() const override;
    Vexa::ErrorStatus getVxDbObjectId(VxDbObjectId& id, bool createIfNotFound, const VxDbHandle& handle,
                                      std::uint32_t reserved) override;
    VxDbLayerStateManager* getLayerStateManager() override;

    // VxDbLayerStateManager
    VxDbObjectId layerStatesDictionaryId(bool createIfNotPresent) override;
    bool hasLayerState(const char* name) override;
    Vexa::ErrorStatus saveLayerState(const char* name, LayerStateMask mask) override;
    Vexa::ErrorStatus restoreLayerState(const char* name) override;
    Vexa::ErrorStatus deleteLayerState(const char* name) override;
    Vexa::ErrorStatus renameLayerState(const char* oldName, const char* newName) override;

    // VxDbHostApplicationServices
    VxDbDatabase* workingDatabase() const override { return const_cast<StandinDatabase*>(this); }

    /// Opens any object of the drawing by handle (the body of vxdbOpenVxDbObject).
    Vexa::ErrorStatus open(VxDbObject*& object, Handle h, VxDb::OpenMode mode, bool openErased);

  private:
    struct Opens {
        int readers = 0;
        bool writer = false;
    };
    Host& host_;
    FaultPlan& faults_;
    std::unordered_map<Handle, Opens> opens_;
};

/// Converts a host extended data list to a result buffer chain; null when out of memory.
VxResBuf* xdataToResBuf(const XData& list);

}  // namespace vexa
