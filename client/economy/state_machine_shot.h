#pragma once
// A copy of the state machine's fields at one moment: the beginning or end of
// a section of the change log, and what a sync sends as the end state.
#include <string>

#include "client/economy/state_fields.h"

namespace economy {

struct StateMachineShot : StateFields {
  std::string mDesktopStage;   ///< board text, one character per position
  std::string mFruits;         ///< the 25 fruit counts joined by ","
  std::string mSkill;          ///< never filled
  std::string mFloatReserve;   ///< never filled, always empty
};

}  // namespace economy
