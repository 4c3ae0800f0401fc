/*
 * Builds small object trees and checks searches, transforms, sibling order and scene loading. The
 * transform tests use round numbers, so each world position can be worked out by hand from the
 * parent's offset, rotation and scale. Scene tests register a builder function under a name, ask
 * for a load or unload and then advance a frame, because the request itself changes nothing until
 * then.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/app/app.h"
#include "engine/app/log.h"
#include "engine/scene/game_object.h"

using ::testing::ElementsAre;

namespace {

TEST(Find, ByNameAcrossSceneAndAmongChildren) {
  engine::App app;
  auto& board = app.CreateObject("Board");
  auto& row = board.CreateChild("Row1");
  auto& cell = row.CreateChild("Grid11");
  EXPECT_EQ(app.Scenes().Find("Grid11"), &cell);
  // Each part of the path between slashes goes down one level, which is how a direct-children
  // search reaches a grandchild.
  EXPECT_EQ(board.FindChild("Row1/Grid11"), &cell);
  EXPECT_EQ(board.FindChild("Grid11"), nullptr) << "FindChild looks at direct children only";
  EXPECT_EQ(board.FindInDescendants("Grid11"), &cell);
  EXPECT_EQ(board.FindChild("Row1/Missing"), nullptr);

  row.SetActive(false);
  EXPECT_EQ(app.Scenes().Find("Grid11"), nullptr) << "a scene search skips inactive objects";
  EXPECT_EQ(board.FindChild("Row1/Grid11"), &cell) << "a child search does not";
}

TEST(Find, ByTag) {
  engine::App app;
  app.CreateObject("a").SetTag("Ball");
  auto& b = app.CreateObject("b");
  b.SetTag("Hole");
  EXPECT_EQ(app.Scenes().FindWithTag("Hole"), &b);
  EXPECT_EQ(app.Scenes().FindWithTag("Stone"), nullptr);
}

TEST(Transform, ChildFollowsParentAndSetParentKeepsWorldPosition) {
  engine::App app;
  auto& parent = app.CreateObject("p");
  parent.SetLocalPosition({1, 2, 0});
  parent.SetLocalScale({2, 2, 2});
  auto& child = parent.CreateChild("c");
  child.SetLocalPosition({1, 0, 0});
  // The parent's scale doubles the child's offset: 1 + 2 * 1 = 3.
  EXPECT_NEAR(child.Position().x, 3, 1e-5);
  EXPECT_NEAR(child.Position().y, 2, 1e-5);

  parent.SetLocalEulerAngles({0, 0, 90});
  // A quarter turn about z swings the scaled offset (2, 0) to (0, 2), giving (1, 2 + 2).
  EXPECT_NEAR(child.Position().x, 1, 1e-5);
  EXPECT_NEAR(child.Position().y, 4, 1e-5);

  // Passing true keeps the world pose, so the parent's scale of 2 has to move into the child's own
  // local scale.
  child.SetParent(nullptr, true);
  EXPECT_NEAR(child.Position().x, 1, 1e-5);
  EXPECT_NEAR(child.Position().y, 4, 1e-5);
  EXPECT_NEAR(child.LocalScale().x, 2, 1e-5);
  EXPECT_EQ(child.Parent(), nullptr);
  EXPECT_THAT(app.Scenes().ActiveScene().Roots(), ElementsAre(&parent, &child));
}

// Rebuilds the matrix from the object's current parts and compares it exactly, without a
// tolerance, so a kept matrix that missed a write shows up in any changed element.
void ExpectFreshLocalMatrix(const engine::GameObject& o, const char* after) {
  const engine::Mat4 want = engine::Mat4::TRS(o.LocalPosition(), o.LocalEulerAngles(), o.LocalScale());
  const engine::Mat4& got = o.LocalMatrix();
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) EXPECT_EQ(got.m[c][r], want.m[c][r]) << o.Name() << " after " << after;
}

// Reads come between the writes, so each write meets matrices that were already computed and must
// be renewed. The child is never written in the first three steps, yet its world position has to
// follow the parent.
TEST(Transform, EveryWriteOfATransformIsSeenByTheNextRead) {
  engine::App app;
  auto& parent = app.CreateObject("p");
  auto& child = parent.CreateChild("c");
  child.SetLocalPosition({1, 0, 0});
  EXPECT_NEAR(child.Position().x, 1, 1e-5);  // both local matrices are now kept

  parent.SetLocalPosition({1, 2, 0});
  ExpectFreshLocalMatrix(parent, "SetLocalPosition");
  EXPECT_NEAR(child.Position().x, 2, 1e-5);
  EXPECT_NEAR(child.Position().y, 2, 1e-5);

  parent.SetLocalEulerAngles({0, 0, 90});
  ExpectFreshLocalMatrix(parent, "SetLocalEulerAngles");
  // The child's offset (1, 0) turns to (0, 1), so it stands at (1, 2 + 1).
  EXPECT_NEAR(child.Position().x, 1, 1e-5);
  EXPECT_NEAR(child.Position().y, 3, 1e-5);

  parent.SetLocalScale({2, 2, 2});
  ExpectFreshLocalMatrix(parent, "SetLocalScale");
  EXPECT_NEAR(child.Position().x, 1, 1e-5);
  EXPECT_NEAR(child.Position().y, 4, 1e-5);

  // Takes a world position, which has to be carried back through the parent: (5, 6) less (1, 2) is
  // (4, 4), turned back by 90 degrees (4, -4), and halved (2, -2) as the local position.
  child.SetPosition({5, 6, 0});
  ExpectFreshLocalMatrix(child, "SetPosition");
  EXPECT_NEAR(child.LocalToWorld().TransformPoint({}).x, 5, 1e-5);
  EXPECT_NEAR(child.LocalToWorld().TransformPoint({}).y, 6, 1e-5);

  child.SetParent(nullptr, true);
  ExpectFreshLocalMatrix(child, "SetParent");
  EXPECT_NEAR(child.LocalToWorld().TransformPoint({}).x, 5, 1e-5);
  EXPECT_NEAR(child.LocalToWorld().TransformPoint({}).y, 6, 1e-5);
  // The local x axis points along world y after the quarter turn and has length 2 from the scale,
  // though the parent is gone.
  EXPECT_NEAR(child.LocalToWorld().TransformVector({1, 0, 0}).y, 2, 1e-5) << "keeps the world rotation and scale";
}

TEST(Transform, SiblingOrderCanBeChanged) {
  engine::App app;
  auto& p = app.CreateObject("p");
  auto& a = p.CreateChild("a");
  auto& b = p.CreateChild("b");
  auto& c = p.CreateChild("c");
  a.SetAsLastSibling();
  EXPECT_THAT(p.Children(), ElementsAre(&b, &c, &a));
  // Moves "c" from the middle to the front and shifts "b" back by one; "a" keeps index 2.
  c.SetSiblingIndex(0);
  EXPECT_THAT(p.Children(), ElementsAre(&c, &b, &a));
  EXPECT_EQ(a.SiblingIndex(), 2);
}

// The builders ignore their scene argument and rely on CreateObject placing objects in the scene
// being built.
void BuildLaunch(engine::App& app, engine::Scene&) { app.CreateObject("LaunchRoot"); }
void BuildFight(engine::App& app, engine::Scene&) { app.CreateObject("FightRoot"); }

TEST(SceneLoad, AdditiveLoadCompletesOnALaterFrameNeverInsideTheCall) {
  engine::App app;
  app.Scenes().Register("Launch", BuildLaunch);
  app.Scenes().Register("Fight", BuildFight);
  std::vector<std::string> loaded;
  app.Scenes().LoadSceneAsync("Fight", engine::LoadSceneMode::Additive,
                              [&](engine::Scene& s) { loaded.push_back(s.Name()); });
  EXPECT_TRUE(loaded.empty());
  EXPECT_EQ(app.Scenes().Find("FightRoot"), nullptr);
  app.AdvanceFrames(1);
  EXPECT_THAT(loaded, ElementsAre("Fight"));
  auto* root = app.Scenes().Find("FightRoot");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetScene()->Name(), "Fight") << "objects made by a builder go into its scene";
}

TEST(SceneLoad, UnloadRemovesOnlyThatScenesObjectsAndKeepsPersistentOnes) {
  engine::App app;
  app.Scenes().Register("Launch", BuildLaunch);
  app.Scenes().Register("Fight", BuildFight);
  app.Scenes().LoadSceneAsync("Launch", engine::LoadSceneMode::Single);
  app.AdvanceFrames(1);
  auto& host = app.CreateObject("GlobalSingleton");
  // Marked before any scene is removed; both the unload and the later single load must then pass
  // it over.
  app.Scenes().DontDestroyOnLoad(host);
  app.Scenes().LoadSceneAsync("Fight");
  app.AdvanceFrames(1);

  bool unloaded = false;
  app.Scenes().UnloadSceneAsync("Launch", [&] { unloaded = true; });
  EXPECT_FALSE(unloaded);
  app.AdvanceFrames(1);
  EXPECT_TRUE(unloaded);
  EXPECT_EQ(app.Scenes().Find("LaunchRoot"), nullptr);
  EXPECT_NE(app.Scenes().Find("FightRoot"), nullptr);
  EXPECT_NE(app.Scenes().Find("GlobalSingleton"), nullptr);

  // A scene that was unloaded can be loaded again under the same name.
  app.Scenes().LoadSceneAsync("Launch", engine::LoadSceneMode::Single);
  app.AdvanceFrames(1);
  EXPECT_EQ(app.Scenes().Find("FightRoot"), nullptr) << "a single load replaces the other scenes";
  EXPECT_NE(app.Scenes().Find("GlobalSingleton"), nullptr) << "but keeps the persistent one";
}

TEST(SceneLoad, UnknownSceneIsReportedAndNeverCompletes) {
  engine::App app;
  std::vector<std::string> errors;
  engine::ScopedLogSink sink([&](engine::LogLevel level, std::string_view m) {
    // Keeps errors only, so other log lines do not affect the count, and copies the text out of
    // the string_view.
    if (level == engine::LogLevel::Error) errors.emplace_back(m);
  });
  bool called = false;
  app.Scenes().LoadSceneAsync("Nowhere", engine::LoadSceneMode::Additive, [&](engine::Scene&) { called = true; });
  app.AdvanceFrames(2);
  EXPECT_FALSE(called);
  // One error after two frames: the failed request is not tried again on each frame.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Nowhere"), std::string::npos);
}

}  // namespace
