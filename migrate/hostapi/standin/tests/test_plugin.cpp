// A plug-in for the stand-in host's loading tests. What it does at start-up is read from TEST_PLUGIN_MODE:
// "refuse" answers the start-up with an error, "locked" stays locked, "leave" leaves its command and function
// behind when unloaded; anything else registers the command TESTPING (group TEST_GROUP) and the Morlang
// function TEST-PING, unlocks itself and removes both when it goes. Every message it gets is printed.
#include <cstdlib>
#include <cstring>

#include "migrate/hostapi/vxed.h"
#include "migrate/hostapi/vxrx.h"

namespace {

bool mode(const char* name) {
    const char* m = std::getenv("TEST_PLUGIN_MODE");
    return m && std::strcmp(m, name) == 0;
}

void ping() {
    vxutPrintf("pong\n");
}

int pingFunction() {
    vxedRetT();
    return VXRSRSLT;
}

VxEdCommandStack* commands() {
    VxRxDictionary* registry = vxrxSysRegistry();
    VxRxObject* stack = registry ? registry->at(VXED_REGISTERED_COMMANDS) : nullptr;
    return stack && stack->isKindOf(VxEdCommandStack::desc()) ? static_cast<VxEdCommandStack*>(stack)
                                                              : nullptr;
}

}  // namespace

VXRX_DEFINE_API_VERSION()

VXRX_EXPORT VxRx::AppRetCode vxrxEntryPoint(VxRx::AppMsgCode message, void* appId) {
    vxutPrintf("test plug-in: message %d\n", static_cast<int>(message));
    switch (message) {
        case VxRx::kInitAppMsg: {
            if (mode("refuse")) return VxRx::kRetError;
            if (VxEdCommandStack* stack = commands())
                stack->addCommand("TEST_GROUP", "TESTPING", "TESTPING", 0, ping);
            VxRxObject* linker = vxrxSysRegistry()->at(VXRX_DYNAMIC_LINKER);
            if (!mode("locked") && linker && linker->isKindOf(VxRxDynamicLinker::desc()))
                static_cast<VxRxDynamicLinker*>(linker)->unlockApplication(appId);
            return VxRx::kRetOK;
        }
        case VxRx::kUnloadAppMsg:
            if (!mode("leave") && commands()) commands()->removeGroup("TEST_GROUP");
            return VxRx::kRetOK;
        case VxRx::kLoadDwgMsg:
            if (vxedDefun("TEST-PING", 0) == VXRTNORM) vxedRegFunc(pingFunction, 0);
            return VxRx::kRetOK;
        case VxRx::kUnloadDwgMsg:
            if (!mode("leave")) vxedUndef("TEST-PING", 0);
            return VxRx::kRetOK;
        default:
            return VxRx::kRetOK;
    }
}
