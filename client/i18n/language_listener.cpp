/*
 * Ties a refresh callback to the language manager for the life of a component, registering in
 * Awake and unregistering by id in OnDestroy.
 */
#include "client/i18n/language_listener.h"

#include "client/i18n/language_manager.h"
#include "engine/scene/game_object.h"

LanguageListener& LanguageListener::Attach(engine::GameObject& object, std::function<void()> refresh) {
  return object.AddComponent<LanguageListener>(std::move(refresh));
}

void LanguageListener::Awake() {
  if (LanguageManager* manager = LanguageManager::Instance(GetApp()))
    mRegistration = manager->Register([this] {
      // A change made while the object is inactive is skipped here, not kept for later.
      if (Object().ActiveInHierarchy()) mRefresh();
    });
}

void LanguageListener::OnDestroy() {
  // Manager ids start at 1, so 0 means nothing was registered.
  if (mRegistration == 0) return;
  if (LanguageManager* manager = LanguageManager::Instance(GetApp())) manager->Unregister(mRegistration);
  mRegistration = 0;
}
