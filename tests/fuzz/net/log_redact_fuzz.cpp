// Redaction on any text: no crash, and a token placed in a field anywhere in
// the text never survives, whatever stands around it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "client/net/log_redact.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)net::RedactForLog(text);

  // A secret no fuzz input can spell with the mask or the field's own text.
  const std::string secret = "Q7x9Zk2Lm4Wp8Rt6";
  std::size_t cut = size / 2;
  std::string prefix(text.substr(0, cut)), suffix(text.substr(cut));
  if (prefix.find(secret) != std::string::npos || suffix.find(secret) != std::string::npos) return 0;
  for (const char* form : {" {\"authorization\":\"%\"} ", " signature=% ", " \"token\" : \"%\" "}) {
    std::string field(form);
    field.replace(field.find('%'), 1, secret);
    std::string redacted = net::RedactForLog(prefix + field + suffix);
    if (redacted.find(secret) != std::string::npos) __builtin_trap();
  }
  return 0;
}
