#pragma once
// Every dialog and screen of the game is a panel: a component on a UI object
// that the scene creates and PanelMgr shows and hides (never destroys). A
// panel with a child "MainUI" carrying EffTipsAnim pops in and out; one
// without is shown and hidden at once.
#include "engine/scene/component.h"

class EffTipsAnim;
class PanelMgr;

enum class PanelState { None = 0, Awake = 1, EaseIn = 2, Show = 3, EaseOut = 4, Hide = 5 };

class PanelBase : public engine::Component {
 public:
  static constexpr const char* kAnimatedPartName = "MainUI";

  bool isShow = false;
  PanelState state = PanelState::None;
  /// Marks a panel that covers the screen.
  bool isMask = true;

  virtual int GetId() { return id; }
  void SetId(int value) { id = value; }

  /// The start hook: `state` = Awake, then OnInit(). Runs once, when the
  /// object first starts or, for a panel opened before that, when it opens.
  /// Derived panels put their start-up work in OnInit.
  void Start() final;

 protected:
  /// Finds the pop animation and binds its two ends (once per panel).
  /// Derived panels extend it to bind their buttons and event handlers, and call the base.
  virtual void OnInit();
  /// After the show animation has started.
  virtual void OnShow() {}
  /// When the panel has gone: at once without animation, at the end of the pop-out with one.
  virtual void OnHide() {}

  int id = 0;                       ///< the value the panel was last opened with
  EffTipsAnim* tipsAnim = nullptr;  ///< on the child "MainUI", if any
  bool hasInitOnce = false;

 private:
  friend class PanelMgr;
  void PlayShow();
  void PlayHide();
  void OnShowAnimEnd();
  void OnHideAnimEnd();

  bool mStartHookRan = false;
};
