/*
 * Fetches the BoardContext through the app's service lookup, so callers need only the App.
 */
#include "client/board/board_context.h"

#include "engine/app/app.h"

BoardContext& BoardContext::Get(engine::App& app) { return app.Get<BoardContext>(); }
