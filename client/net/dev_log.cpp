/*
 * Tests the log switch before redacting, so a disabled log costs no scan.
 */
#include "client/net/dev_log.h"

#include "client/net/log_redact.h"

namespace net {

void DevLog(engine::App& app, std::string_view line) {
  if (Debuger::EnableLog(app)) Debuger::Log(app, RedactForLog(line));
}

}  // namespace net
