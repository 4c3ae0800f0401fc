#pragma once
// A record kept in one file of the app's data folder. The text goes in and
// out whole through two slots that subclasses change (JSON, encryption):
// whole, because a save is written to a temporary file and renamed over the
// old one only once all of it is safely down.
#include <filesystem>
#include <string>
#include <string_view>

#include "client/framework/data_saver.h"
#include "client/framework/save_file.h"
#include "engine/storage/file_writer.h"

template <class T>
class FileSaver : public IDataSaver<T> {
 public:
  /// Keeps `filename` inside `directory` (the app's data folder, engine::Storage::DataDir()).
  FileSaver(const std::filesystem::path& directory, std::string_view filename)
      : m_Filename(GetDestPath(directory, filename)) {}

  static std::filesystem::path GetDestPath(const std::filesystem::path& directory, std::string_view filename) {
    return directory / filename;
  }
  const std::filesystem::path& Path() const { return m_Filename; }

  void Delete() override {
    WaitForWrites();
    save_file::Remove(m_Filename);
  }

  /// From now on a save hands its bytes to `writer` (which must outlive the
  /// saver) and returns at once; reading, looking for and deleting the file
  /// first wait for the writes asked before.
  void WriteInBackground(engine::FileWriter& writer) { mWriter = &writer; }
  /// The last save handed to the writer (its outcome once done).
  const engine::WriteTicket& LastWrite() const { return mLastWrite; }

 protected:
  /// Replaces the file's content with `text`, crash-safely. Throws SaveError
  /// (in the background: the ticket holds the failure).
  virtual void WriteText(std::string_view text) {
    if (mWriter)
      mLastWrite = mWriter->Write(m_Filename, std::string(text));
    else
      save_file::Write(m_Filename, text);
  }
  /// The file's whole content. Throws SaveError.
  virtual std::string ReadText() {
    WaitForWrites();
    return save_file::Read(m_Filename);
  }
  bool FileExists() const {
    WaitForWrites();
    return save_file::Exists(m_Filename);
  }

  const std::filesystem::path m_Filename;

 private:
  void WaitForWrites() const {
    if (mWriter) mWriter->Flush();
  }

  engine::FileWriter* mWriter = nullptr;
  engine::WriteTicket mLastWrite;
};
