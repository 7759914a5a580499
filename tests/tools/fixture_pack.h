#pragma once
// A small content folder that validates cleanly: two languages, one category of each kind the checks
// treat differently, every picture, sound, template and setting. Tests break one thing and look for the
// one finding that names it.
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/io/json_record.h"

namespace content::testing {

class FixturePack {
 public:
  FixturePack();
  ~FixturePack();
  FixturePack(const FixturePack&) = delete;
  FixturePack& operator=(const FixturePack&) = delete;

  const std::string& dir() const { return dir_; }
  std::string File(const std::string& rel) const { return dir_ + "/" + rel; }

  void Write(const std::string& rel, const std::string& bytes) const;
  void Remove(const std::string& rel) const;
  void WritePicture(const std::string& resourcePath) const;  // a small decodable PNG
  void EditTable(const std::string& language, const std::function<void(engine::Json&)>& edit) const;
  void EditSettings(const std::function<void(engine::Json&)>& edit) const;  // DataManager's fields

 private:
  engine::Json ReadJson(const std::string& rel) const;
  void WriteJson(const std::string& rel, const engine::Json& j) const;
  std::string dir_;
};

}  // namespace content::testing
