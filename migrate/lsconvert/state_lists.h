// The two lists a conversion works from: the layer manager states found in the layers' extended data
// (LmanStateList) and the host's named layer states (HostStateList).
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "migrate/hostapi/vxdb.h"

namespace lsconvert {

/// Registered application name of the layer manager's extended data.
inline constexpr const char* kLmanApp = "ZEP";

class LayerLists;

/// Names of every layer manager state in the drawing, in order of first appearance, each once (without
/// regard to case), in the case they are stored in.
class LmanStateList {
  public:
    /// Collects, layer by layer in table order, the text after "{" of every 1000 item beginning with it in
    /// the lists as read.
    static LmanStateList build(const LayerLists& lists);

    const std::vector<std::string>& names() const { return names_; }
    bool empty() const { return names_.empty(); }
    std::size_t size() const { return names_.size(); }
    /// True when a name equal to `name` without regard to case is listed.
    bool contains(std::string_view name) const;

  private:
    void add(std::string_view name);
    std::vector<std::string> names_;
    std::unordered_set<std::string> keys_;  // upper-cased names
};

/// The host's named layer states in the dictionary's sorted order, with the layer state manager and the
/// name of the temporary state.
struct HostStateList {
    /// Reads the names from the layer states dictionary; empty when the host has no manager or the drawing
    /// no dictionary. A host refusal while reading the dictionary is an internal error.
    static HostStateList build(VxDbDatabase* db);

    VxDbLayerStateManager* manager = nullptr;
    std::vector<std::string> names;
    std::string tempName;
};

}  // namespace lsconvert
