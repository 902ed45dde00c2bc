// Whole-file reading and atomic replacing of the text files the analyzer and its editor work on.
#pragma once

#include <string>
#include <string_view>

namespace kvz::editor {

/// Reads the whole regular file at `path` into `content`. False, with the reason in `error` when given,
/// when it is missing, not a regular file, or cannot be read; `content` is then unchanged.
bool readFileText(const std::string& path, std::string* content, std::string* error = nullptr);

/// Writes `content` to a new file beside `path`, flushes it to disk and renames it over `path`, keeping
/// the permission bits of the file it replaces. Readers see the old or the new text, never a mix. On
/// failure `path` keeps its content, the new file is removed and `error` says why.
bool replaceFileText(const std::string& path, std::string_view content, std::string* error);

}  // namespace kvz::editor
