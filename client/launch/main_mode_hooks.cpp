/*
 * Looks up the hook table among the app's services.
 */
#include "client/launch/main_mode_hooks.h"

#include "engine/app/app.h"

MainModeHooks& MainModeHooks::Of(engine::App& app) { return app.Get<MainModeHooks>(); }
