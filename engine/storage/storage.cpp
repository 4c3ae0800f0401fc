/*
 * Settles the data folder once, at construction, and creates it with its missing parents, so that
 * PathOf later just joins names.
 */
#include "engine/storage/storage.h"

#include <SDL.h>

#include <stdexcept>
#include <system_error>

#include "engine/app/app.h"

namespace engine {

namespace {

std::filesystem::path UserDataFolder() {
  char* pref = SDL_GetPrefPath("pegfall", "pegfall");
  if (!pref) throw std::runtime_error(std::string("cannot find the user's data folder: ") + SDL_GetError());
  std::filesystem::path folder(pref);
  // SDL allocated this string, so it is released here, after the path has taken its own copy of
  // the text.
  SDL_free(pref);
  return folder;
}

}  // namespace

Storage::Storage(App& app) {
  const std::string& chosen = app.Options().dataDir;
  mDataDir = chosen.empty() ? UserDataFolder() : std::filesystem::path(chosen);
  std::error_code ec;
  std::filesystem::create_directories(mDataDir, ec);
  if (ec || !std::filesystem::is_directory(mDataDir))
    throw std::runtime_error("cannot create the data folder " + mDataDir.string() +
                             (ec ? ": " + ec.message() : ": a file is in the way"));
}

}  // namespace engine
