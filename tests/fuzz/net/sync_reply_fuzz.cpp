// The typed "sync/sync" reply on any bytes: it reads or it refuses with
// ReplyFormatError; nothing else escapes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "client/net/sync_messages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string content(reinterpret_cast<const char*>(data), size);
  try {
    SyncMsgResponce reply = SyncMsgResponce::Parse(content);
    if (reply.data && !reply.data->game_info.source.is_null() && !reply.data->game_info.source.is_object())
      __builtin_trap();
  } catch (const ReplyFormatError&) {
  }
  return 0;
}
