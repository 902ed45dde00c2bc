// The conversions: lists, the temporary state, the loop over source states, and putting the layers back.
#include "migrate/lsconvert/conversion.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "migrate/hostapi/vxed.h"
#include "migrate/lsconvert/layer_pass.h"
#include "migrate/lsconvert/layer_util.h"
#include "migrate/lsconvert/messages.h"
#include "migrate/lsconvert/state_lists.h"

namespace lsconvert {
namespace {

constexpr auto kStateMask = VxDbLayerStateManager::kAll;  // 511: every property a state can hold

/// A name "TempState_<n>" (n from 0 to 32767) that no host state has, so that saving the temporary state
/// never replaces a state of the user's; empty when every such name is taken.
std::string freeTempName(VxDbLayerStateManager* manager) {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    char name[32];
    for (int attempt = 0; attempt < 64; ++attempt) {
        std::snprintf(name, sizeof name, "TempState_%d", std::rand() % 32768);
        if (!manager->hasLayerState(name)) return name;
    }
    for (int n = 0; n < 32768; ++n) {
        std::snprintf(name, sizeof name, "TempState_%d", n);
        if (!manager->hasLayerState(name)) return name;
    }
    return {};
}

/// One conversion run: the lists, the temporary state, and the way out.
class Run {
  public:
    Run() : db_(vxdbHostApplicationServices() ? vxdbHostApplicationServices()->workingDatabase() : nullptr) {}

    /// Builds the lists; false (with `emptyMessage` printed) when the source list is empty.
    bool start(bool lmanIsSource) {
        if (!db_) return false;
        lman_ = LmanStateList::build(db_);
        host_ = HostStateList::build(db_);
        if (lmanIsSource ? lman_.empty() : host_.names.empty()) {
            printMessage(lmanIsSource ? kMsgNoLmanStates : kMsgNoHostStates);
            return false;
        }
        Vexa::ErrorStatus es = Vexa::eNoDatabase;
        if (host_.manager) {
            host_.tempName = freeTempName(host_.manager);
            es = host_.tempName.empty() ? Vexa::eDuplicateKey
                                        : host_.manager->saveLayerState(host_.tempName.c_str(), kStateMask);
        }
        if (es != Vexa::eOk) {
            alertHostError(301, es);
            printMessage(kMsgTempStateFailed);
            return false;
        }
        return true;
    }

    /// Stops the loop: prints the message with the state name and puts the layers back.
    bool fail(unsigned messageId, const std::string& name) {
        printMessage(messageId, name.c_str());
        putLayersBack(311, 312);
        return false;
    }

    /// The loop ran through: puts the layers back; true when that worked.
    bool finish() { return putLayersBack(321, 322); }

    /// The overwrite (or delete) question for one state under `mode`; updates `mode` on All and None.
    /// Returns 1 to go on (`yes` set when the user said yes), 0 to skip, -1 to stop.
    static int decide(int& mode, unsigned question, const char* kindWord, const std::string& name,
                      bool* yes) {
        *yes = false;
        if (mode == kNever) return 0;
        if (mode == kAlways) return 1;
        switch (askPerState(question, kindWord, name)) {
            case kAnswerAll:
                mode = kAlways;
                return 1;
            case kAnswerNone:
                mode = kNever;
                return 0;
            case kAnswerNo:
                return 0;
            case kAnswerYes:
                *yes = true;
                return 1;
            default:
                return -1;
        }
    }

    VxDbDatabase* db() { return db_; }
    const LmanStateList& lman() const { return lman_; }
    HostStateList& host() { return host_; }

  private:
    /// Restores and deletes the temporary state. A refusal is shown, so that the user knows the layers
    /// may not be as they were.
    bool putLayersBack(int restorePlace, int deletePlace) {
        Vexa::ErrorStatus es = host_.manager->restoreLayerState(host_.tempName.c_str());
        if (es != Vexa::eOk) alertHostError(restorePlace, es);
        Vexa::ErrorStatus del = host_.manager->deleteLayerState(host_.tempName.c_str());
        if (del != Vexa::eOk) alertHostError(deletePlace, del);
        return es == Vexa::eOk && del == Vexa::eOk;
    }

    VxDbDatabase* db_;
    LmanStateList lman_;
    HostStateList host_;
};

}  // namespace

int askPerState(unsigned questionId, const char* kindWord, const std::string& name) {
    std::string question = message(questionId);
    printMessage(kMsgStateFrame, question.c_str(), kindWord, name.c_str());
    vxedInitGet(0, message(kMsgStateKeywords).c_str());
    char reply[132] = "";
    int rc = vxedGetKword(message(kMsgStatePrompt).c_str(), reply);
    if (rc == VXRTCAN || rc == VXRTERROR) return kAnswerStop;
    if (rc == VXRTNONE || sameName(reply, "Yes")) return kAnswerYes;
    if (sameName(reply, "No")) return kAnswerNo;
    if (sameName(reply, "All")) return kAnswerAll;
    if (sameName(reply, "NOne")) return kAnswerNone;
    return kAnswerStop;
}

bool convertLmanToHost(int type, int kind) {
    Run run;
    if (!run.start(true)) return false;
    VxDbLayerStateManager* manager = run.host().manager;
    for (const std::string& name : run.lman().names()) {
        const bool exists = manager->hasLayerState(name.c_str());
        bool yes = false;
        if (exists) {
            int go = Run::decide(kind, kMsgOverwriteQuestion, "Vexa", name, &yes);
            if (go < 0) return run.fail(kMsgCancelled, name);
            if (go == 0) continue;
        }
        if (VxDbSymbolUtilities::servicesPtr()->validateSymbolName(name.c_str(), false) != Vexa::eOk)
            return run.fail(kMsgBadName, name);
        if (!forEveryLayer(run.db(), run.lman(), LayerPass::Apply, name))
            return run.fail(kMsgApplyFailed, name);
        if (exists && (kind == kAlways || yes)) {
            if (Vexa::ErrorStatus es = manager->deleteLayerState(name.c_str()); es != Vexa::eOk) {
                alertHostError(331, es);
                return run.fail(kMsgRemoveFailed, name);
            }
        }
        if (Vexa::ErrorStatus es = manager->saveLayerState(name.c_str(), kStateMask); es != Vexa::eOk) {
            alertHostError(332, es);
            return run.fail(kMsgWriteFailed, name);
        }
        printMessage(kMsgConverted, name.c_str());
        bool deleteYes = false;
        int go = Run::decide(type, kMsgDeleteQuestion, "LMAN", name, &deleteYes);
        if (go < 0) return run.fail(kMsgCancelled, name);
        if (go > 0 && !forEveryLayer(run.db(), run.lman(), LayerPass::Delete, name))
            printMessage(kMsgLeftOnLayers, name.c_str());
    }
    return run.finish();
}

bool convertHostToLman(int type, int kind) {
    Run run;
    if (!run.start(false)) return false;
    VxDbLayerStateManager* manager = run.host().manager;
    for (const std::string& name : run.host().names) {
        const bool exists = run.lman().contains(name);
        bool yes = false;
        if (exists) {
            int go = Run::decide(kind, kMsgOverwriteQuestion, "LMAN", name, &yes);
            if (go < 0) return run.fail(kMsgCancelled, name);
            if (go == 0) continue;
        }
        if (Vexa::ErrorStatus es = manager->restoreLayerState(name.c_str()); es != Vexa::eOk) {
            alertHostError(341, es);
            return run.fail(kMsgApplyFailed, name);
        }
        if (exists && (kind == kAlways || yes) &&
            !forEveryLayer(run.db(), run.lman(), LayerPass::Delete, name))
            return run.fail(kMsgRemoveFailed, name);
        if (!forEveryLayer(run.db(), run.lman(), LayerPass::Save, name)) {
            // Layers before the one that failed hold the new entry: take it back so no state is half written.
            bool retracted = forEveryLayer(run.db(), run.lman(), LayerPass::Retract, name);
            run.fail(kMsgWriteFailed, name);
            if (!retracted) printMessage(kMsgLeftOnLayers, name.c_str());
            return false;
        }
        bool deleteYes = false;
        int go = Run::decide(type, kMsgDeleteQuestion, "Vexa", name, &deleteYes);
        if (go < 0) return run.fail(kMsgCancelled, name);
        if (go > 0) manager->deleteLayerState(name.c_str());
    }
    return run.finish();
}

}  // namespace lsconvert
