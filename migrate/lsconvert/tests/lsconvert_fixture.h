// Test support for the plug-in: drawing fixtures with layer manager data, running the plug-in inside the
// stand-in host as a real process, and readable views of the resulting drawing.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "migrate/hostapi/standin/drawing.h"
#include "migrate/testing/program_run.h"
#include "migrate/testing/temp_folder.h"

namespace lsconvert::testing {

using migrate::testing::ProgramRun;
using migrate::testing::TempFolder;

/// Extended data lines of one layer manager entry (opening to closing), in the drawing file's form.
struct Entry {
    std::string state;
    int flags = 0;
    int color = 7;  // negative: off
    std::string linetype = "CONTINUOUS";
    int lineWeight = -3;
    int plottable = 1;
    std::string plotStyle = "20";         // handle text
    std::vector<std::string> extra = {};  // lines put between the linetype and the lineweight items
    std::string lines() const;
};

/// A drawing with linetypes CONTINUOUS (16), DASHED (17), HIDDEN (18), the application "ZEP" (19), plot
/// styles Normal (20), Thick (21), Thin (22), a current viewport (30, number 2) and what `body` adds.
std::string drawing(const std::string& body, const std::string& viewportFrozen = "");
/// A layer record line followed by its "ZEP" extended data when `entries` is not empty (`raw` is added as
/// it is after the entries, before "end").
std::string layer(const std::string& handle, const std::string& name, const std::string& fields,
                  const std::vector<Entry>& entries = {}, const std::string& raw = "");
/// A host layer state with one line per layer ("layer "NAME" color=..." in the file's form).
std::string hostState(const std::string& handle, const std::string& name,
                      const std::vector<std::string>& layers);

/// Four layers "0", "Walls", "Doors", "Notes" with two layer manager states, PLAN and ELEC, that differ from
/// the layers and from each other in every property the layer manager keeps. "Notes" is frozen in new
/// viewports and not plotted, "Doors" is locked.
std::string planElecLayers();
/// planElecLayers() with the host states ARCH and PLAN (and layers frozen in the current viewport).
std::string failureDrawing(const std::string& viewportFrozen = "");

struct Outcome {
    ProgramRun run;
    std::optional<vexa::Drawing> drawing;  // saved after the input, when the host got that far
    std::string error;
};

/// Runs vexa on `drawingText` with the plug-in loaded, feeds `input`, then saves the drawing as out.dwg and
/// quits; the saved drawing is read back.
Outcome runPlugin(const TempFolder& dir, const std::string& drawingText, const std::string& input,
                  const std::vector<std::string>& extraArgs = {});

/// Every layer's properties, one line per layer: name, colour, on/off, flags, linetype, lineweight, plot,
/// plot style (extended data left out).
std::string layerTable(const vexa::Drawing& d);
/// Names of the host layer states in dictionary order.
std::vector<std::string> stateNames(const vexa::Drawing& d);
/// The name of a temporary state a conversion left behind (one starting "TempState_"); empty when none.
std::string temporaryState(const vexa::Drawing& d);
/// The file lines of a host layer state's layers; empty when there is no such state.
std::string stateLines(const vexa::Drawing& d, const std::string& name);
/// The "ZEP" extended data of a layer in the file's item form ("1000 \"{PLAN\"" ...), empty when none.
std::vector<std::string> zep(const vexa::Drawing& d, const std::string& layerName);
/// True when `part` occurs in `text`; how often it occurs.
bool has(const std::string& text, const std::string& part);
std::size_t count(const std::string& text, const std::string& part);

/// A drawing read from text (the fixture), for comparisons.
vexa::Drawing parse(const std::string& text);

}  // namespace lsconvert::testing
