// Any bytes as a GET query or a POST body: decoding refuses or yields
// parameters, and checking them never fails in any other way.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "server/auth/request_params.h"
#include "server/auth/request_verifier.h"
#include "server/core/clock.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pegfall::server;
  static const ManualClock clock(1'800'000'000);
  static const RequestVerifier verifier("PegfallLocalPlayKey0123456789abc", 300, clock);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const ParamDecode& decoded : {DecodeQuery(text), DecodeJsonBody(text)}) {
    if (!decoded) {
      if (decoded.error.empty() || !decoded.params.empty()) __builtin_trap();
      continue;
    }
    if (decoded.params.size() > kMaxParams) __builtin_trap();
    const Verification v = verifier.VerifyGame(decoded.params, text.substr(0, 64));
    if (v.verdict != Verdict::Ok && v.problem.empty()) __builtin_trap();
  }
  return 0;
}
