/*
 * Supplies the board's looks and physics materials from code: colours, emoji, captions and small
 * ready-made objects. Table lookups fall back to the first entry when a number is out of range, so
 * a bad value still draws something. Some methods attach a new object to the given parent at once,
 * while the particle and floating-text methods return templates that the effect pool runs when it
 * has no idle object. Sorting orders are fixed here and decide which picture covers which.
 */
#include "client/board/game_res_pool.h"

#include <array>

#include "client/board/board_effects.h"
#include "client/board/xmas_attr.h"
#include "engine/physics/collider.h"
#include "engine/app/app.h"
#include "engine/audio/audio_service.h"
#include "engine/render/shape_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/scene/game_object.h"

namespace {

using engine::Color;

// Blocks: gold token blocks deepen with hits left, money is green, stones
// grey, bombs red and split blocks violet.
constexpr std::array<std::uint32_t, 6> kShapeColours{0x2A2F55, 0x3DDC84, 0xFFC93C, 0x8D99AE, 0xFF5252, 0xB07CE8};
// The first entry is for the last life: a token block goes from 0xE8871E at life 5 to 0xFFF1A8 at
// life 1, growing paler with each life lost.
constexpr std::array<std::uint32_t, 5> kCoinColours{0xFFF1A8, 0xFFE066, 0xFFC93C, 0xF5A623, 0xE8871E};
// With three shades, life 4 is already out of range and gets the palest one, as life 0 does.
constexpr std::array<std::uint32_t, 3> kBoomColours{0xFF8A80, 0xFF5252, 0xD50000};
constexpr std::array<std::uint32_t, 5> kSplitColours{0xE7D0FF, 0xD3AEFA, 0xB07CE8, 0x9B59D0, 0x7D3CB5};

constexpr std::array<const char*, 25> kFruits{"🍎", "🍊", "🍋", "🍌", "🍉", "🍇", "🍓", "🫐", "🍈",
                                              "🍒", "🍑", "🥭", "🍍", "🥥", "🥝", "🍅", "🍐", "🍏",
                                              "🥑", "🍆", "🥕", "🌽", "🌶️", "🥒", "🍄"};

// Both pointers are to string literals, which last as long as the program, so a look can be copied
// freely.
struct RewardLook {
  const char* icon;
  const char* caption;
};
// By PassReward value.
constexpr std::array<RewardLook, 15> kRewardLooks{{
    {"🍎", "+1 fruit"},
    {"💵", "5 $ blocks"},
    {"🌟", "Gold fill"},
    {"💰", "$0.5"},
    {"💰", "$1"},
    {"💰", "$2"},
    {"💰", "$3"},
    {"🪙", "500"},
    {"🪙", "1K"},
    {"🪙", "2K"},
    {"🪙", "5K"},
    {"🪙", "10K"},
    // U+FE0F: the bold face has its own hollow circle; the ball is the emoji.
    {"⚪\uFE0F", "+1"},
    {"⚪\uFE0F", "+3"},
    {"⚪\uFE0F", "+5"},
}};

// Lives count from 1, so life 3 reads entry 2. Zero, a negative life or one beyond the table reads
// entry 0, the colour of life 1. The table's size sets the limit, so a longer table needs no
// change here.
template <std::size_t N>
Color ByLife(const std::array<std::uint32_t, N>& table, int life) {
  const int i = life >= 1 && life <= static_cast<int>(N) ? life - 1 : 0;
  return Color::Hex(table[static_cast<std::size_t>(i)]);
}

engine::TextMesh& AddText(engine::GameObject& object, const std::string& text, float size, Color color, int order) {
  auto& mesh = object.AddComponent<engine::TextMesh>();
  mesh.SetText(text);
  mesh.SetFontSize(size);
  mesh.SetColor(color);
  mesh.SetFace(engine::FontFace::DejaVuSansBold);
  mesh.SetSortingOrder(order);
  return mesh;
}

/// A dark pill behind a floating text, so gold on a gold block still reads.
void TextBacking(engine::GameObject& text, float width) {
  engine::GameObject& back = text.CreateChild("Back");
  // The pill is a child of the text, so it moves and hides with it. The z offset and order 11,
  // against the text's 12, keep it behind the letters.
  back.SetLocalPosition({0, 0, 0.005f});
  auto& shape = back.AddComponent<engine::ShapeRenderer>();
  shape.SetKind(engine::ShapeKind::RoundedBox);
  shape.SetSize({width, 0.15f});
  shape.SetCornerRadius(0.07f);
  shape.SetColor(Color::Hex(0x101430, 0.82f));
  shape.SetSortingOrder(11);
}

// Makes an object without a parent; whoever takes it from the pool places it. Lifetime and spark
// size keep the BurstEffect defaults.
engine::GameObject& Burst(engine::App& app, const char* name, Color color, int sparks, float speed) {
  engine::GameObject& object = app.CreateObject(name);
  auto& burst = object.AddComponent<BurstEffect>();
  burst.color = color;
  burst.sparks = sparks;
  burst.speed = speed;
  return object;
}

}  // namespace

GameResPool& GameResPool::Get(engine::App& app) { return app.Get<GameResPool>(); }

// The result is dropped because the lookup itself is the point: it brings the service up before
// play first needs it.
void GameResPool::Load(engine::App& app) { Get(app); }

Color GameResPool::GetMaterial(GridShape shape) const {
  // An empty cell is a faint socket.
  if (shape == GridShape::Empty) return Color::Hex(kShapeColours[0], 0.55f);
  // A value outside the six entries also gets the socket's colour, but opaque instead of at 0.55.
  const int i = static_cast<int>(shape);
  return Color::Hex(kShapeColours[i >= 0 && i < 6 ? static_cast<std::size_t>(i) : 0]);
}
Color GameResPool::GetMaterialByCoinLife(int life) const { return ByLife(kCoinColours, life); }
Color GameResPool::GetMaterialByBoomLife(int life) const { return ByLife(kBoomColours, life); }
Color GameResPool::GetMaterialBySplitLife(int life) const { return ByLife(kSplitColours, life); }

std::string GameResPool::SkillIcon(SkillType type) {
  // There is no default case, so a compiler can warn about a SkillType added without an icon. A
  // value that matches no case gets the star below.
  switch (type) {
    case SkillType::CoinDouble: return "✖️2";
    case SkillType::FillDollar: return "💵";
    case SkillType::Slots: return "🎰";
    case SkillType::SlotsCircle: return "🐢";
    case SkillType::BouceBall: return "🔵";
    case SkillType::Ball10by15s: return "🌧️";
    case SkillType::NoGray60s: return "🚫";
    case SkillType::BoomBall: return "💣";
  }
  return "⭐";
}

std::string GameResPool::FruitEmoji(int id) {
  // Ids count from 1: id 1 is the first entry and id 25 the last, while 0 or 26 gives the first
  // again. The limit is written out, so it must change together with the table's size.
  return id >= 1 && id <= 25 ? kFruits[static_cast<std::size_t>(id - 1)] : kFruits[0];
}

std::string GameResPool::TriggerTipsText(PassReward type) {
  const int i = static_cast<int>(type);
  // The enum value is the table index, so the table must keep the order of PassReward. Value 3
  // gives the money bag and "$0.5".
  const RewardLook look = kRewardLooks[i >= 0 && i < 15 ? static_cast<std::size_t>(i) : 0];
  return std::string(look.icon) + " " + look.caption;
}

engine::GameObject& GameResPool::GetTriggerRes(PassReward type, engine::GameObject& parent) const {
  const int i = static_cast<int>(type);
  // Uses the same table and range check as TriggerTipsText, so the picture on a pass and the tip
  // for it agree.
  const RewardLook look = kRewardLooks[i >= 0 && i < 15 ? static_cast<std::size_t>(i) : 0];
  return MakePassPicture(look.icon, look.caption, parent);
}

engine::GameObject& GameResPool::MakePassPicture(std::string_view iconText, std::string_view captionText,
                                                 engine::GameObject& parent) const {
  // Icon and caption hang under one object, so the caller can move or remove the whole picture
  // through the returned reference.
  engine::GameObject& picture = parent.CreateChild("Reward");
  engine::GameObject& icon = picture.CreateChild("Icon");
  icon.SetLocalPosition({0, 0.07f, 0});
  AddText(icon, std::string(iconText), 0.2f, Color::White(), 6);
  engine::GameObject& caption = picture.CreateChild("Caption");
  caption.SetLocalPosition({0, -0.11f, 0});
  AddText(caption, std::string(captionText), 0.1f, Color::Hex(0xFFF6D5), 6);
  return picture;
}

engine::GameObject& GameResPool::GetPinBallRes(engine::GameObject& parent) const {
  // A bright ring around the ball.
  engine::GameObject& ring = parent.CreateChild("PinBall_Effect");
  // The ring is sized in the parent's local units and scales with it. It is less than half opaque,
  // so what lies beneath shows through.
  auto& shape = ring.AddComponent<engine::ShapeRenderer>();
  shape.SetKind(engine::ShapeKind::Ellipse);
  shape.SetSize({0.16f, 0.16f});
  shape.SetColor(Color::Hex(0x00E5FF, 0.45f));
  shape.SetSortingOrder(4);
  return ring;
}

engine::PhysicsMaterial GameResPool::GetBallMaterial() const {
  engine::PhysicsMaterial m;
  m.bounciness = 0.45f;
  m.friction = 0.1f;
  return m;
}

engine::PhysicsMaterial GameResPool::GetPinBallMaterial() const {
  engine::PhysicsMaterial m;
  m.bounciness = 0.85f;
  m.friction = 0.02f;
  // With Maximum the livelier of the two surfaces counts: against a road block of 0.6 this ball
  // still bounces at 0.85.
  m.bounceCombine = engine::PhysicsMaterial::Combine::Maximum;
  return m;
}

std::optional<std::string> GameResPool::GetAduioByName(std::string_view name) const {
  // Our token clips are "coin1"–"coin3".
  std::string clip(name);
  // The upper bound is left out, so this draws 1, 2 or 3. Other names are used as they are.
  if (name == "coin") clip += std::to_string(mApp.Rng().Range(1, 4));
  // Checked after the number is added, so it is "coin2", say, that must exist, not "coin". An
  // empty result tells the caller that there is no clip to play.
  if (!mApp.Get<engine::AudioService>().HasClip(clip)) return std::nullopt;
  return clip;
}

engine::GameObject& GameResPool::MakeBoomEffect(engine::GameObject& parent) const {
  // The blast: a red glow as wide as the blast radius.
  engine::GameObject& glow = parent.CreateChild("Boom_Effect");
  auto& shape = glow.AddComponent<engine::ShapeRenderer>();
  shape.SetKind(engine::ShapeKind::Ellipse);
  // The size is the full width, so the glow reaches 0.7 from its centre in the parent's units.
  shape.SetSize({1.4f, 1.4f});
  shape.SetColor(Color::Hex(0xFF6D00, 0.45f));
  shape.SetSortingOrder(8);
  return glow;
}

engine::GameObject& GameResPool::MakeBoomParticle(engine::GameObject& parent) const {
  engine::GameObject& bomb = parent.CreateChild("Boom_Particle");
  // Order 5 puts the bomb under the glow of MakeBoomEffect, which has order 8.
  AddText(bomb, "💣", 0.6f, Color::White(), 5);
  return bomb;
}

engine::GameObject& GameResPool::MakeSplitParticle(engine::GameObject& parent) const {
  engine::GameObject& split = parent.CreateChild("Split_Particle");
  AddText(split, "🎱", 0.6f, Color::White(), 5);
  return split;
}

EffectTemplate GameResPool::HitParticle() const {
  // The lambda captures nothing, so the template does not depend on this object and can be run at
  // any later time.
  return [](engine::App& app) -> engine::GameObject& { return Burst(app, "HitParticle", Color::Hex(0xFFFFFF), 6, 0.8f); };
}

EffectTemplate GameResPool::SpawnParticle() const {
  return [](engine::App& app) -> engine::GameObject& {
    // Slower than a hit's sparks: at the default lifetime of 0.45 s they travel at most 0.5 × 0.45
    // = 0.225 units, against 0.36 for a hit.
    return Burst(app, "SpawnParticle", Color::Hex(0xFFE066), 6, 0.5f);
  };
}

EffectTemplate GameResPool::CoinText() const {
  return [](engine::App& app) -> engine::GameObject& {
    engine::GameObject& object = app.CreateObject("CoinText");
    // The text starts empty, and a recycled object still carries its last amount, so the user has
    // to set the text each time it takes one.
    AddText(object, "", 0.14f, Color::Hex(0xFFE066), 12);
    TextBacking(object, 0.28f);
    return object;
  };
}

EffectTemplate GameResPool::DollarText() const {
  return [](engine::App& app) -> engine::GameObject& {
    engine::GameObject& object = app.CreateObject("DollarText");
    AddText(object, "", 0.14f, Color::Hex(0x69F0AE), 12);
    // The pill has a fixed width and does not grow with the text, so an amount much longer than
    // usual would stick out of it.
    TextBacking(object, 0.44f);
    return object;
  };
}

XmasAttr& GameResPool::MakeXmasGrid(engine::GameObject& parent) const {
  // A festive red block with a sock, solid, so balls bounce off it as they collect it.
  engine::GameObject& block = parent.CreateChild("XmasGrid");
  auto& shape = block.AddComponent<engine::ShapeRenderer>();
  shape.SetKind(engine::ShapeKind::RoundedBox);
  shape.SetSize({0.25f, 0.12f});
  shape.SetColor(Color::Hex(0xE53935));
  shape.SetCornerRadius(0.055f);
  shape.SetBevel(0.018f);
  shape.SetGradient(0.35f);
  shape.SetSortingOrder(3);
  engine::GameObject& sock = block.CreateChild("Sock");
  // Moved slightly forward in z and one order above the block's 3, so the sock shows on top of it.
  sock.SetLocalPosition({0, 0, -0.01f});
  AddText(sock, "🧦", 0.11f, Color::White(), 4);
  auto& solid = block.AddComponent<engine::CapsuleCollider>();
  solid.direction = engine::CapsuleCollider::Direction::X;
  // The solid part is a little smaller than the picture: 0.1 high and 0.22 long inside a box of
  // 0.12 by 0.25.
  solid.radius = 0.05f;
  solid.height = 0.22f;
  auto& xmas = block.AddComponent<XmasAttr>();
  engine::GameObject& sparks = block.CreateChild("Particle");
  sparks.AddComponent<BurstEffect>().color = Color::Hex(0xFFFFFF);
  // XmasAttr gets the object rather than the BurstEffect on it; switching that object off and on
  // replays the sparks.
  xmas.particle = &sparks;
  return xmas;
}
