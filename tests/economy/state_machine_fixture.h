#pragma once
// A headless App in a temporary folder, the host doubles and a state machine
// built from a login reply.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "client/economy/state_machine.h"
#include "client/framework/event_center.h"
#include "engine/app/app.h"
#include "tests/economy/economy_fakes.h"
#include "tests/support/temp_folder.h"

class StateMachineTest : public testing::Test {
 protected:
  economy::StateMachine& Build(const Json& info = econtest::LoginInfo()) {
    machine = std::make_unique<economy::StateMachine>(app, info, host.Host());
    return *machine;
  }
  /// Times `id` is dispatched from now on.
  int& CountEvent(int id) {
    int& count = eventCounts[id];
    count = 0;
    EventCenter::Get(app).Delete(id);
    EventCenter::Get(app).Add(id, EventCallback<>(this, [&count] { ++count; }));
    return count;
  }
  const std::string& Command() const { return machine->GetStateChange().GetCommand(); }
  int Changes() const { return machine->GetStateChange().GetChangeIndex(); }
  economy::StateMachineShot Shot() { return machine->SnapShot(); }

  pegtest::TempFolder folder;
  engine::App app{folder.AppOptions()};
  econtest::FakeHost host;
  std::unique_ptr<economy::StateMachine> machine;
  std::map<int, int> eventCounts;
};
