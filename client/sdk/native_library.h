#pragma once
// The boundary to the maker's native base library: three calls by action id,
// and callback messages ("tag#$#value#$#action", see native_callback.h) sent
// back later, on the main thread. On the desktop the stand-in (native_stand_in.h)
// answers; a phone build puts its interop behind the same interface.
#include <functional>
#include <string>
#include <string_view>

class NativeLibrary {
 public:
  using Receiver = std::function<void(const std::string& message)>;
  virtual ~NativeLibrary() = default;

  virtual void CallActionVoid(int action, std::string_view param) = 0;
  virtual std::string CallActionRetstr(int action, std::string_view param) = 0;
  virtual void CallActionVoidCallback(int action, int tag, std::string_view param) = 0;

  /// Where callback messages go; never called from inside one of the calls above.
  virtual void SetReceiver(Receiver receiver) = 0;

  /// The Facebook sign-in (action 1002) answers the receiver object by its method names.
  struct FacebookReceiver {
    std::function<void(const std::string& json)> OnLoginSuccess;
    std::function<void()> OnLoginCancel;
    std::function<void(const std::string& errorMsg)> OnLoginError;
  };
  virtual void SetFacebookReceiver(FacebookReceiver receiver) = 0;
};
