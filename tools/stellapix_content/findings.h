#pragma once
// What a content check found: one line per problem, naming the file (relative to the content folder),
// the category and level it concerns, and which check it belongs to. Errors make the game show wrong
// or missing content; warnings are things a game maker most likely wants to know.
#include <string>
#include <vector>

namespace content {

enum class Severity { Error, Warning };

struct Finding {
  Severity severity = Severity::Error;
  std::string check;     // "table", "texts", "pictures", "answers", "settings", "templates", "sounds", ...
  std::string file;      // relative to the content folder, '/' separated
  std::string category;  // category name, "" when the finding is not about one
  int level = 0;         // 1-based level number, 0 when not about one level
  std::string message;
};

class Report {
 public:
  void Error(std::string check, std::string file, std::string message, std::string category = {}, int level = 0);
  void Warning(std::string check, std::string file, std::string message, std::string category = {}, int level = 0);
  void Add(Finding finding) { findings_.push_back(std::move(finding)); }

  const std::vector<Finding>& findings() const { return findings_; }
  int errors() const;
  int warnings() const;
  // True when some finding of `check` contains `fragment` (category/level given: only those).
  bool Has(std::string_view check, std::string_view fragment, std::string_view category = {}, int level = 0) const;

  std::string ToText() const;  // one line per finding, then a summary line
  std::string ToJson() const;  // {"errors": n, "warnings": m, "findings": [...]}

 private:
  std::vector<Finding> findings_;
};

}  // namespace content
