/*
 * Reads the tips toast for the panel tests and builds login data with chosen fruit counts.
 */
#include "tests/ui/ui_fixture.h"

#include "client/framework/toast.h"

namespace uitest {

std::string PanelsTest::Toast() const {
  engine::GameObject& bubble = panels->toast->Object();
  if (!bubble.ActiveInHierarchy()) return "";
  // The leading :: is needed because the member function Toast hides the class.
  engine::GameObject* text = bubble.FindChild(::Toast::kTextName);
  return TextOf(text ? text->GetComponent<engine::Text>() : nullptr);
}

Json LoginWithFruits(const std::string& fruits) {
  Json data = nettest::LoginData();
  data["game_info"]["users_fruit"] = fruits;
  return data;
}

}  // namespace uitest
