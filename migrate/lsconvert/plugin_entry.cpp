// The plug-in's entry point: start-up, shut-down, the commands CONVERTLMAN and CONVERTLS, the Morlang
// functions "QZT-LS-CONVERT" and "QZT-LMAN-CONVERT", and the start-up questions.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "migrate/hostapi/vexa_app_info.h"
#include "migrate/hostapi/vxed.h"
#include "migrate/lsconvert/conversion.h"
#include "migrate/lsconvert/layer_util.h"
#include "migrate/lsconvert/messages.h"

namespace lsconvert {
namespace {

constexpr const char* kGroup = "VEXA_LSCONVERT";
constexpr const char* kAppName = "VexaLSConvert";
constexpr const char* kModuleFile = "VxLSConvert.vxp";
constexpr const char* kHelpFile = "VxLSConvert.chm";
constexpr double kOldestHost = 15.05;

// Module state, one per loaded plug-in.
void* g_module = nullptr;         // this library's base address, set when it is attached to the process
VxRxExtensionModule g_extension;  // our place in the host's resource chain
char g_sysvarText[512];           // the last system variable converted to text

void convertLmanCommand();
void convertLsCommand();
int lsConvertFunction();
int lmanConvertFunction();

struct CommandRow {
    const char* globalName;
    unsigned localNameId;
    VxRxFunctionPtr handler;
};
// In this order for the demand-load registration.
const CommandRow kCommands[] = {
    {"CONVERTLS", kMsgLocalConvertLs, convertLsCommand},
    {"CONVERTLMAN", kMsgLocalConvertLman, convertLmanCommand},
};

struct FunctionRow {
    const char* name;
    int (*handler)();
};
// The row number is the function code given to the host; the empty row ends the table.
const FunctionRow kFunctions[] = {
    {"QZT-LS-CONVERT", lsConvertFunction},
    {"QZT-LMAN-CONVERT", lmanConvertFunction},
    {nullptr, nullptr},
};

__attribute__((constructor)) void attachToProcess() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&attachToProcess), &info)) g_module = info.dli_fbase;
}

/// Full path of this library.
std::string modulePath() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&modulePath), &info) || !info.dli_fname) return {};
    return info.dli_fname;
}

/// A system variable as text in the module's buffer; empty when the host does not answer.
const char* sysvarText(const char* name) {
    VxResBuf value{};
    g_sysvarText[0] = '\0';
    if (vxedGetVar(name, &value) != VXRTNORM) return g_sysvarText;
    switch (value.restype) {
        case VXRTREAL:
            vxdbRToS(value.resval.rreal, -1, -1, g_sysvarText);
            break;
        case VXRTSHORT:
            std::snprintf(g_sysvarText, sizeof g_sysvarText, "%d", value.resval.rint);
            break;
        case VXRTANG:
            vxdbAngToS(value.resval.rreal, -1, -1, g_sysvarText);
            break;
        case VXRTSTR:
            std::snprintf(g_sysvarText, sizeof g_sysvarText, "%s",
                          value.resval.rstring ? value.resval.rstring : "");
            vexa_free(value.resval.rstring);
            break;
        case VXRTLONG:
            std::snprintf(g_sysvarText, sizeof g_sysvarText, "%ld", static_cast<long>(value.resval.rlong));
            break;
        default:
            std::snprintf(g_sysvarText, sizeof g_sysvarText, "%s", "Sysvar error");
            break;
    }
    return g_sysvarText;
}

/// The host's runtime object filed under `key` when it is of class `cls`; null otherwise.
VxRxObject* sysRegistryEntry(const char* key, const VxRxClass* cls) {
    VxRxDictionary* registry = vxrxSysRegistry();
    VxRxObject* obj = registry ? registry->at(key) : nullptr;
    return obj && cls && obj->isKindOf(cls) ? obj : nullptr;
}

/// The command stack's class, looked up once in the host's class dictionary.
const VxRxClass* commandStackClass() {
    static const VxRxClass* cls = [] {
        VxRxDictionary* registry = vxrxSysRegistry();
        VxRxObject* classes = registry ? registry->at(VXRX_CLASS_DICTIONARY) : nullptr;
        auto* dictionary = classes && classes->isKindOf(VxRxDictionary::desc())
                               ? static_cast<VxRxDictionary*>(classes)
                               : nullptr;
        VxRxObject* entry = dictionary ? dictionary->at("VxEdCommandStack") : nullptr;
        return entry && entry->isKindOf(VxRxClass::desc()) ? static_cast<const VxRxClass*>(entry) : nullptr;
    }();
    return cls;
}

VxEdCommandStack* commandStack() {
    return static_cast<VxEdCommandStack*>(sysRegistryEntry(VXED_REGISTERED_COMMANDS, commandStackClass()));
}

const VxRxDynamicLinker* dynamicLinker() {
    return static_cast<const VxRxDynamicLinker*>(
        sysRegistryEntry(VXRX_DYNAMIC_LINKER, VxRxDynamicLinker::desc()));
}

/// Registers the commands for demand loading unless the registry already lists the application.
void registerDemandLoad() {
    VexaAppInfo info;
    info.setAppName(kAppName);
    if (info.readFromRegistry() == VexaAppInfo::eOk && *info.moduleName()) return;
    info.setModuleName(kModuleFile);
    info.setAppDesc(kAppName);
    info.setLoadReason(VxRx::kOnCommandInvocation | VxRx::kOnLoadRequest);
    info.writeToRegistry(false, true);
    for (const CommandRow& row : kCommands) info.writeCommandNameToRegistry(row.globalName, row.globalName);
}

VxRx::AppRetCode startUp(void* appId) {
    if (!loadResourceLibrary(modulePath())) return VxRx::kRetError;
    if (std::atof(sysvarText("VEXAVER")) < kOldestHost) {
        printMessage(kMsgOldHost);
        return VxRx::kRetError;
    }
    registerDemandLoad();
    if (const VxRxDynamicLinker* linker = dynamicLinker()) linker->unlockApplication(appId);
    g_extension.attachExtensionModule(g_module);
    if (const VxRxDynamicLinker* linker = dynamicLinker()) linker->registerAppMDIAware(appId);
    if (VxEdCommandStack* stack = commandStack()) {
        // CONVERTLMAN first, then CONVERTLS.
        for (const CommandRow* row : {&kCommands[1], &kCommands[0]})
            stack->addCommand(kGroup, row->globalName, message(row->localNameId).c_str(),
                              VxEdCommandFlags::kModal, row->handler);
    }
    for (const CommandRow* row : {&kCommands[1], &kCommands[0]})
        vxedSetFunHelp(row->globalName, kHelpFile, row->globalName, 0);
    return VxRx::kRetOK;
}

VxRx::AppRetCode shutDown() {
    if (VxEdCommandStack* stack = commandStack()) stack->removeGroup(kGroup);
    g_extension.detachExtensionModule();
    freeResourceLibrary();
    return VxRx::kRetOK;
}

/// Prints the start-up question (`deleteQuestion`: delete the sources, else overwrite the targets) about
/// the side `kindWord` and reads Yes, No or Prompt; an empty reply is Prompt. -1 stops the command.
int askConversionMode(bool deleteQuestion, const char* kindWord) {
    printMessage(deleteQuestion ? kMsgAskDelete : kMsgAskOverwrite, kindWord);
    vxedInitGet(0, message(kMsgModeKeywords).c_str());
    char reply[132] = "";
    int rc = vxedGetKword(message(kMsgModePrompt).c_str(), reply);
    if (rc == VXRTCAN || rc == VXRTERROR) return -1;
    if (rc == VXRTNONE || sameName(reply, "Prompt")) return kAsk;
    if (sameName(reply, "No")) return kNever;
    if (sameName(reply, "Yes")) return kAlways;
    return -1;
}

/// A command: its banner, the delete question about the source side, the overwrite question about the
/// target side, then the conversion; a cancelled question ends it without converting.
void runCommand(unsigned banner, const char* sourceWord, const char* targetWord, bool (*convert)(int, int)) {
    printMessage(banner);
    int type = askConversionMode(true, sourceWord);
    if (type == -1) return;
    int kind = askConversionMode(false, targetWord);
    if (kind == -1) return;
    convert(type, kind);
}

void convertLmanCommand() {
    runCommand(kMsgBannerLman, "LMAN", "Vexa", convertLmanToHost);
}

void convertLsCommand() {
    runCommand(kMsgBannerLs, "Vexa", "LMAN", convertHostToLman);
}

/// The two flags of a Morlang call: each true only when its argument is T.
void functionFlags(bool* first, bool* second) {
    const VxResBuf* args = vxedGetArgs();
    *first = args && args->restype == VXRTT;
    *second = args && args->rbnext && args->rbnext->restype == VXRTT;
}

/// A Morlang function running `convert` with the modes its arguments give; the result is T or nil.
template <bool (*convert)(int, int)>
int runConversion() {
    bool first = false, second = false;
    functionFlags(&first, &second);
    if (convert(first ? kAlways : kNever, second ? kAlways : kNever))
        vxedRetT();
    else
        vxedRetNil();
    return VXRSRSLT;
}

int lsConvertFunction() {
    return runConversion<convertHostToLman>();
}
int lmanConvertFunction() {
    return runConversion<convertLmanToHost>();
}

void defineFunctions() {
    for (int code = 0; kFunctions[code].name; ++code)
        if (vxedDefun(kFunctions[code].name, code) == VXRTNORM) vxedRegFunc(kFunctions[code].handler, code);
}

void undefineFunctions() {
    for (int code = 0; kFunctions[code].name; ++code) vxedUndef(kFunctions[code].name, code);
}

}  // namespace
}  // namespace lsconvert

VXRX_DEFINE_API_VERSION()

VXRX_EXPORT VxRx::AppRetCode vxrxEntryPoint(VxRx::AppMsgCode message, void* appId) {
    switch (message) {
        case VxRx::kInitAppMsg:
            return lsconvert::startUp(appId);
        case VxRx::kUnloadAppMsg:
            return lsconvert::shutDown();
        case VxRx::kLoadDwgMsg:
            lsconvert::defineFunctions();
            return VxRx::kRetOK;
        case VxRx::kUnloadDwgMsg:
            lsconvert::undefineFunctions();
            return VxRx::kRetOK;
        default:
            return VxRx::kRetOK;
    }
}
