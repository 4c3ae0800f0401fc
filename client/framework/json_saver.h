#pragma once
// A record kept as JSON text: its to_json / from_json (hand-written
// templates beside the record) give the public fields in declaration order.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "client/framework/file_saver.h"
#include "client/framework/json.h"
#include "client/framework/save_error.h"
#include "client/app/t_logger.h"

/// The JSON object of a save's text. Throws SaveError when the text is not
/// JSON, or is JSON but not an object (no record was written as anything else).
Json ParseSaveRecord(std::string_view text);

/// The record in a save's text. Throws SaveError when it cannot be had.
template <class T>
T RecordFromText(std::string_view text) {
  Json json = ParseSaveRecord(text);
  try {
    T record{};
    json.get_to(record);
    return record;
  } catch (const nlohmann::json::exception& e) {
    throw SaveError(std::string("the save does not hold the record: ") + e.what());
  }
}

template <class T>
std::string RecordToText(const T& record) {
  try {
    return Json(record).dump();
  } catch (const nlohmann::json::exception& e) {
    throw SaveError(std::string("the record cannot be written as JSON: ") + e.what());
  }
}

template <class T>
class JsonSaver : public FileSaver<T> {
 public:
  using FileSaver<T>::FileSaver;

  void Save(const T& record) override { this->WriteText(RecordToText(record)); }

  bool Load(T& record) override {
    TLogger::Debug("loading save " + this->m_Filename.string());
    if (!this->FileExists()) {
      record = T{};
      return false;
    }
    record = RecordFromText<T>(this->ReadText());
    return true;
  }
};
