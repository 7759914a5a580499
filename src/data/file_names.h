#pragma once
// Names from the tables and the save record (category names, language names) become parts of file
// paths: a category's mask picture, a language's table. Only a plain name may: one path component
// that cannot climb out of its folder. Ordinary names keep the file names they always had.
#include <string_view>

// True for a non-empty name without "/", "\", NUL, control characters or "..", and not ".".
bool IsPlainFileName(std::string_view name);
