// The two conversions between layer manager states and the host's named layer states, and the per-state
// question.
#pragma once

#include <string>

namespace lsconvert {

/// Modes for deleting source states (`type`) and for target states of the same name (`kind`).
enum Mode { kNever = 0, kAlways = 1, kAsk = 2 };

/// Answers of askPerState.
enum Answer { kAnswerStop = -1, kAnswerNo = 0, kAnswerYes = 1, kAnswerAll = 3, kAnswerNone = 4 };

/// Prints the question frame (message 1016 with the question text, the kind word and the state name) and
/// reads Yes, No, All or NOne; an empty reply is Yes. kAnswerStop on cancel, error or an unknown reply.
int askPerState(unsigned questionId, const char* kindWord, const std::string& name);

/// Each layer manager state, applied to the layers, is saved as a host layer state of the same name.
/// The layers are put back as they were at the end. True when every state was handled.
bool convertLmanToHost(int type, int kind);
/// Each host layer state, restored on the layers, is recorded as a layer manager state of the same name.
/// The layers are put back as they were at the end. True when every state was handled.
bool convertHostToLman(int type, int kind);

}  // namespace lsconvert
