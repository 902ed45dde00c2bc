// The stand-in host's own commands: QUIT, SAVE, SAVEAS, OPEN, SCRIPT and a command-line LAYER.
#include <fstream>
#include <memory>

#include "migrate/hostapi/standin/host.h"
#include "migrate/platform/text.h"

namespace vexa {

namespace {

/// Layers named by a comma list ("*" is every layer); prints the names that match none.
std::vector<Layer*> layersNamed(Host& host, const std::string& list) {
    // Each comma-separated entry is trimmed. "*" adds every layer not marked erased, a known name
    // adds that layer, and an unknown non-empty name is reported and skipped. A list such as "0,*"
    // can therefore hold layer 0 twice.
    std::vector<Layer*> found;
    for (const std::string& raw : platform::split(list, ',')) {
        std::string name = platform::trim(raw);
        if (name == "*") {
            for (Layer& l : host.drawing().layers())
                if (!l.erased) found.push_back(&l);
        } else if (Layer* l = host.drawing().findLayer(name)) {
            found.push_back(l);
        } else if (!name.empty()) {
            host.print("No matching layer \"" + name + "\".\n");
        }
    }
    return found;
}

/// One option of LAYER: reads the names and applies `change` to each layer.
template <typename F>
void changeLayers(Host& host, const std::string& what, F change) {
    PromptReply names = host.prompt("Enter name list of layer(s) to " + what + ": ");
    // A reply other than Normal leaves every layer unchanged and does not mark the drawing
    // modified.
    if (names.status != PromptReply::Normal) return;
    for (Layer* l : layersNamed(host, names.text)) change(*l);
    // The drawing is marked modified whenever names were given, even if none of them matched a
    // layer.
    host.drawing().setModified();
}

// A name must be 1 to 255 characters and hold none of the listed punctuation. A name that trims to
// empty fails here and is reported.
bool validLayerName(const std::string& name) {
    return !name.empty() && name.size() <= 255 && name.find_first_of("<>/\\\":;?*|,=`") == std::string::npos;
}

void layerCommand(Host& host) {
    Drawing& d = host.drawing();
    const std::string keywords = "Make Set New ON OFF Color Ltype LWeight Plot Freeze Thaw LOck Unlock";
    // The option prompt repeats until it gives a reply that is not Normal. A failed step inside an
    // option goes back to this prompt through `continue`.
    while (true) {
        PromptReply opt = host.promptKeyword(
            "Enter an option [Make/Set/New/ON/OFF/Color/Ltype/LWeight/Plot/Freeze/Thaw/LOck/Unlock]: ",
            keywords);
        if (opt.status != PromptReply::Normal) return;
        // A matched reply arrives as the keyword itself, so "lo" comes in as "LOck". An unmatched
        // reply such as "xyz" arrives as typed and reaches the final branch.
        const std::string& k = opt.text;
        if (k == "New" || k == "Make") {
            PromptReply names = host.prompt("Enter name list for new layer(s): ");
            if (names.status != PromptReply::Normal) continue;
            // Make splits on '\0', a character a typed reply does not hold, so its whole reply is
            // one name. New takes a comma list.
            for (const std::string& raw : platform::split(names.text, k == "Make" ? '\0' : ',')) {
                std::string name = platform::trim(raw);
                if (!validLayerName(name)) {
                    host.print("Invalid layer name \"" + name + "\".\n");
                    continue;
                }
                // An existing layer is reused rather than added again, so Make with a known name
                // only makes that layer current.
                Layer* l = d.findLayer(name);
                if (!l) {
                    Layer layer;
                    layer.name = name;
                    // New layers start with the CONTINUOUS linetype and the Normal plot style.
                    // Every other property keeps Layer's defaults.
                    layer.props.linetype = d.findLinetype("CONTINUOUS")->handle;
                    layer.props.plotStyle = d.findPlotStyle("Normal")->handle;
                    l = &d.addLayer(std::move(layer));
                }
                if (k == "Make") d.setCurrentLayer(l->handle);
            }
            d.setModified();
        } else if (k == "Set") {
            PromptReply name = host.prompt("Enter layer name to make current: ");
            if (name.status != PromptReply::Normal) continue;
            // The change goes through the CLAYER variable, so that variable's setter decides
            // whether the name is accepted and words any refusal.
            std::string error = host.setVariable("CLAYER", name.text);
            if (!error.empty()) host.print("Cannot set current layer: " + error + ".\n");
        } else if (k == "ON" || k == "OFF") {
            bool off = k == "OFF";
            changeLayers(host, off ? "turn Off" : "turn On", [off](Layer& l) { l.props.off = off; });
        } else if (k == "Freeze" || k == "Thaw") {
            bool freeze = k == "Freeze";
            // The current layer is read once, before the name prompt. The lambda refuses to freeze
            // that layer but lets it be thawed.
            Handle current = d.currentLayer();
            changeLayers(host, freeze ? "freeze" : "thaw", [&](Layer& l) {
                if (freeze && l.handle == current)
                    host.print("Cannot freeze the current layer \"" + l.name + "\".\n");
                else
                    l.props.frozen = freeze;
            });
        } else if (k == "LOck" || k == "Unlock") {
            bool lock = k == "LOck";
            changeLayers(host, lock ? "lock" : "unlock", [lock](Layer& l) { l.props.locked = lock; });
        } else if (k == "Color") {
            PromptReply color = host.prompt("Enter color number (1-255): ");
            // atoi gives 0 for text that is not a number, so "red" fails the range test just as
            // "0" or "300" do.
            int index = std::atoi(color.text.c_str());
            if (color.status != PromptReply::Normal || index < 1 || index > 255) {
                host.print("Requires an integer between 1 and 255.\n");
                continue;
            }
            // The typed text is echoed in the follow-up prompt. For example, a reply of "3"
            // prompts "color 3" and stores index 3 on each listed layer.
            changeLayers(host, "color " + color.text, [index](Layer& l) { l.props.colorIndex = index; });
        } else if (k == "Ltype") {
            PromptReply name = host.prompt("Enter a loaded linetype name: ");
            if (name.status != PromptReply::Normal) continue;
            Linetype* lt = d.findLinetype(name.text);
            if (!lt) {
                host.print("Linetype \"" + name.text + "\" not found.\n");
                continue;
            }
            // Only the linetype's handle is captured, so the layers refer to the linetype object
            // rather than to its name.
            Handle h = lt->handle;
            changeLayers(host, "linetype " + lt->name, [h](Layer& l) { l.props.linetype = h; });
        } else if (k == "LWeight") {
            PromptReply w = host.prompt("Enter lineweight (0.0mm - 2.11mm) in hundredths of a millimetre: ");
            if (w.status != PromptReply::Normal) continue;
            int value = std::atoi(w.text.c_str());
            // Values from -3 through 211 are accepted. atoi reads leading digits, so "25mm" stores
            // 25.
            if (value < -3 || value > 211) {
                host.print("Invalid lineweight.\n");
                continue;
            }
            changeLayers(host, "lineweight " + w.text, [value](Layer& l) { l.props.lineWeight = value; });
        } else if (k == "Plot") {
            PromptReply p = host.promptKeyword("Enter a plotting preference [Plot/No plot]: ", "Plot No");
            // Only the two keywords go on. Any other reply returns to the option prompt without
            // changing anything.
            if (p.status != PromptReply::Normal || (p.text != "Plot" && p.text != "No")) continue;
            bool plot = p.text == "Plot";
            changeLayers(host, plot ? "plot" : "not plot", [plot](Layer& l) { l.props.plottable = plot; });
        } else {
            host.print("Invalid option keyword.\n");
        }
    }
}

}  // namespace

void Host::installCommands() {
    // These commands only set the quit request and exit code 0. The command loop ends after the
    // item that is running.
    addCommand("QUIT", [](Host& host) { host.requestQuit(0); });
    addCommand("EXIT", [](Host& host) { host.requestQuit(0); });
    addCommand("SAVE", [](Host& host) { host.saveDrawing(); });
    addCommand("QSAVE", [](Host& host) { host.saveDrawing(); });
    addCommand("SAVEAS", [](Host& host) {
        PromptReply path = host.prompt("Save drawing as <" + host.drawingPath() + ">: ");
        // Any status other than Cancel or Error reaches saveDrawing. An empty path there means the
        // drawing's own path.
        if (path.status == PromptReply::Cancel || path.status == PromptReply::Error) return;
        host.saveDrawing(path.text);
    });
    addCommand("OPEN", [](Host& host) {
        PromptReply path = host.prompt("Enter name of drawing to open: ");
        // Only a Normal reply opens a file. On failure, openDrawing prints the error and keeps the
        // current drawing.
        if (path.status == PromptReply::Normal) host.openDrawing(path.text);
    });
    addCommand("SCRIPT", [](Host& host) {
        PromptReply path = host.prompt("Enter script file name: ");
        if (path.status != PromptReply::Normal) return;
        std::string found = host.findFile(path.text);
        auto file = std::make_unique<std::ifstream>(found, std::ios::binary);
        // The file is opened before this check. When findFile finds nothing, the path is empty and
        // the stream is unopened as well. In both cases the name is reported as the user typed it.
        if (found.empty() || !*file) {
            host.print("Cannot find script file \"" + path.text + "\".\n");
            return;
        }
        // The input takes ownership of the stream. The script's items are read before the rest of
        // the input that was already pending.
        host.input().pushStream(std::move(file), found);
    });
    // Both spellings run the same command-line form.
    addCommand("LAYER", layerCommand);
    addCommand("-LAYER", layerCommand);
}

}  // namespace vexa
