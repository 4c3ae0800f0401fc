/*
 * Keeps one ball-stream service per App and passes a 15-ball grant to the bound callback, or logs
 * an error when none is bound.
 */
#include "client/slots/slot_ball_streams.h"

#include "client/app/t_logger.h"
#include "engine/app/app.h"

SlotBallStreams& SlotBallStreams::Of(engine::App& app) { return app.Get<SlotBallStreams>(); }

void SlotBallStreams::Ball15For10s() const {
  if (!mBall15For10s) {
    TLogger::Error("a slot win grants 15 balls, but no ball stream is bound");
    return;
  }
  mBall15For10s();
}
