#pragma once
// Keeps the files of one folder in this process's memory instead of on the disk. The fuzz programs
// read and rewrite a game file millions of times; on the disk every rewrite costs a create, two fsyncs
// and a rename, which was nearly all of their time and none of it parsing. Once Keep(folder) is called,
// the file layer (file_util.h) serves every path inside that folder from here: reads, limited reads,
// existence, atomic writes, appends, renames and deletes. Such writes always land whole: the fault
// seam (file_faults.h) and the crash steps are for the disk and do not reach these files. Paths
// outside the folder, and the folder listings (leftover temporaries, tree deletes), still use the disk.
#include <optional>
#include <string>
#include <string_view>

namespace engine::memory_files {

void Keep(const std::string& folder);  // from now on, until Forget()
void Forget();                         // back to the disk; the kept files are dropped
bool Covers(const std::string& path);  // the path lies inside the kept folder

bool Exists(const std::string& path);
std::optional<std::string> Read(const std::string& path);  // nullopt when there is no such file
void Write(const std::string& path, std::string_view bytes);
void Append(const std::string& path, std::string_view bytes);
bool Rename(const std::string& from, const std::string& to);  // false when `from` is missing
void Delete(const std::string& path);

}  // namespace engine::memory_files
