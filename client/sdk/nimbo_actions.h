#pragma once
// The action ids of the maker's native base library: what the game asks of
// it, and the ids its callbacks carry. "void" actions return nothing, "text"
// actions answer a text ("Y" means yes, anything else no), callback-only ids
// only ever come back in a callback message.

struct NimboActions {
  static constexpr int ACTION_RETSTR_GET_PACKAGENAME = 1;           ///< text
  static constexpr int ACTION_RETSTR_CHECK_NETWORK_AVAILABLE = 2;   ///< text, "Y" when online
  static constexpr int ACTION_VOID_CALLBACK_VIBRATE = 3;            ///< void, milliseconds (64-bit decimal)
  static constexpr int ACTION_VOID_SENDMAIL = 4;                    ///< void, the mail text
  static constexpr int ACTION_VOID_TRY_GET_GAID = 5;                ///< void
  static constexpr int ACTION_RETSTR_IS_GAID_GOT = 6;               ///< text, "Y" when the advertising id is known
  static constexpr int ACTION_RETSTR_GET_GAID = 8;                  ///< text
  static constexpr int ACTION_RETSTR_GET_APPFLYER_ID = 9;           ///< text, the attribution device id
  static constexpr int ACTION_RETSTR_GET_UUID = 10;                 ///< text, the device id
  static constexpr int ACTION_RETSTR_GET_DEVICE_INFO = 11;          ///< text
  static constexpr int ACTION_RETSTR_GET_VERSION_CODE = 12;         ///< text
  static constexpr int ACTION_RETSTR_GET_VERSION_NAME = 13;         ///< text
  static constexpr int ACTION_RETSTR_GET_APPFLYER_CONVER_DATA = 14;  ///< callback only
  static constexpr int ACTION_RETSTR_HAS_NOTCH_IN_SCREEN = 15;      ///< text
  static constexpr int ACTION_RETSTR_GET_TIME_ZONE = 16;            ///< text
  static constexpr int ACTION_RETSTR_GET_LANGUAGE = 17;             ///< text
  static constexpr int ACTION_VOID_GOTO_MARKET_DETAIL = 18;         ///< void, the application package
  static constexpr int ACTION_VOID_SET_CLIP_TEXT = 19;              ///< void, the text
  static constexpr int ACTION_VOID_CALLBACK_VIDEO_START = 100;      ///< callback only
  static constexpr int ACTION_VOID_CALLBACK_VIDEO_REWARD = 101;     ///< callback only: watched to the end
  static constexpr int ACTION_VOID_CALLBACK_VIDEO_CLOSE = 102;      ///< callback only: value = impression record
  static constexpr int ACTION_VOID_PLAY_NIMBO_ADS = 103;            ///< void
  static constexpr int ACTION_VOID_PLAY_MOPUB_REWARD = 104;         ///< void
  static constexpr int ACTION_VOID_NIMBO_HAS_REWARDED = 105;        ///< text
  static constexpr int ACTION_VOID_MOPUB_HAS_REWARDED = 106;        ///< text
  static constexpr int ACTION_VOID_TRACK_REVENUE = 107;             ///< void, type ";" revenue
  static constexpr int ACTION_VOID_TRACK_EVENT = 108;               ///< void, the event name
  static constexpr int ACTION_VOID_LEAST_ONE_HAS_REWARDED = 109;    ///< text, "Y"/"N" (bidding) ";" ad unit
  static constexpr int ACTION_VOID_PLAY_HIGHER_REWARDED = 110;      ///< void, as for 109
  static constexpr int ACTION_VOID_PLAY_MOPUB_INTERSTITIAL = 111;   ///< void
  static constexpr int ACTION_RETSTR_MOPUB_HAS_INTERSTITIAL = 112;  ///< text
  static constexpr int ACTION_VOID_CALLBACK_VIDEO_INTERSTITIAL_START = 113;  ///< callback only
  static constexpr int ACTION_VOID_CALLBACK_VIDEO_INTERSTITIAL_CLOSE = 114;  ///< callback only: value = impression record
  static constexpr int ACTION_SET_MOPUB_PLAYHOSTSID = 115;          ///< void, reward unit ";" interstitial unit
  static constexpr int ACTION_VOID_MOPUB_BANNER_INIT = 118;         ///< void, banner unit
  static constexpr int ACTION_VOID_CALLBACK_BANNER_DISPLAY = 119;   ///< callback only: value = impression record
  static constexpr int ACTION_VOID_MOPUB_INIT_A = 120;              ///< void
  static constexpr int ACTION_VOID_MOPUB_INIT_B = 121;              ///< void, reward unit
  static constexpr int ACTION_VOID_CALLBACK_LOAD_NIMBO_ADS = 1001;  ///< void
  static constexpr int ACTION_VOID_FB_LOGIN = 1002;                 ///< void; the answer goes to the Facebook receiver
  static constexpr int ACTION_IRONSOURCE_AD = 1003;                 ///< void, reward unit
};
