/*
 * Collects findings in the order they are reported and turns them into text or JSON. Callers add
 * entries through Error and Warning, and the counts, the search and both outputs are worked out
 * afresh from that one list, so they agree with each other at any moment.
 */
#include "findings.h"

#include <algorithm>

#include "engine/io/json_record.h"

namespace content {

void Report::Error(std::string check, std::string file, std::string message, std::string category, int level) {
  findings_.push_back({Severity::Error, std::move(check), std::move(file), std::move(category), level, std::move(message)});
}

void Report::Warning(std::string check, std::string file, std::string message, std::string category, int level) {
  findings_.push_back({Severity::Warning, std::move(check), std::move(file), std::move(category), level, std::move(message)});
}

int Report::errors() const {
  return static_cast<int>(std::count_if(findings_.begin(), findings_.end(),
                                        [](const Finding& f) { return f.severity == Severity::Error; }));
}

// Relies on Severity having just two values; a third would be counted here as a warning.
int Report::warnings() const { return static_cast<int>(findings_.size()) - errors(); }

// An empty category or level 0 matches everything, and so does an empty fragment.
bool Report::Has(std::string_view check, std::string_view fragment, std::string_view category, int level) const {
  return std::any_of(findings_.begin(), findings_.end(), [&](const Finding& f) {
    return f.check == check && f.message.find(fragment) != std::string::npos &&
           (category.empty() || f.category == category) && (level == 0 || f.level == level);
  });
}

std::string Report::ToText() const {
  std::string out;
  for (const Finding& f : findings_) {
    // A full line reads "error: FILE: Flags level 3: [answers] MESSAGE". The level is printed only
    // along with a category.
    out += f.severity == Severity::Error ? "error: " : "warning: ";
    out += f.file.empty() ? "(content folder)" : f.file;
    if (!f.category.empty()) {
      out += ": " + f.category;
      if (f.level > 0) out += " level " + std::to_string(f.level);
    }
    out += ": [" + f.check + "] " + f.message + "\n";
  }
  out += std::to_string(errors()) + " error(s), " + std::to_string(warnings()) + " warning(s)\n";
  return out;
}

std::string Report::ToJson() const {
  engine::Json list = engine::Json::array();
  for (const Finding& f : findings_) {
    engine::Json j = engine::Json::object();
    j["severity"] = f.severity == Severity::Error ? "error" : "warning";
    j["check"] = f.check;
    // Stays empty when the finding names no file; only the text output puts a placeholder there.
    j["file"] = f.file;
    j["category"] = f.category;
    j["level"] = f.level;
    j["message"] = f.message;
    list.push_back(std::move(j));
  }
  engine::Json root = engine::Json::object();
  root["errors"] = errors();
  root["warnings"] = warnings();
  root["findings"] = std::move(list);
  return root.dump(2) + "\n";
}

}  // namespace content
