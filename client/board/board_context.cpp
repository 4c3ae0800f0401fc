#include "client/board/board_context.h"

#include "client/board/skill_manager.h"
#include "engine/app/app.h"

BoardContext& BoardContext::Get(engine::App& app) { return app.Get<BoardContext>(); }
SkillManager& SkillManager::Get(engine::App& app) { return app.Get<SkillManager>(); }
