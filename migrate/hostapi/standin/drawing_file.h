// Reads and writes the stand-in host's drawing file, a small line-based text format (see DRAWING_FORMAT.md).
#pragma once

#include <optional>
#include <string>

#include "migrate/hostapi/standin/drawing.h"

namespace vexa {

/// Parses drawing text. On error returns nullopt and fills `error` with "<source>:<line>: <message>".
std::optional<Drawing> parseDrawing(const std::string& text, const std::string& source, std::string* error);
/// Formats a drawing; parseDrawing(formatDrawing(d)) gives the same drawing.
std::string formatDrawing(const Drawing& drawing);

/// Reads a drawing file, whatever its extension. On error nullopt and `error` says why.
std::optional<Drawing> loadDrawing(const std::string& path, std::string* error);
/// Writes a drawing file through a temporary file and an atomic rename, so that a failed write leaves the
/// earlier file whole. False with `error` filled when the file cannot be written.
bool saveDrawing(const Drawing& drawing, const std::string& path, std::string* error);

}  // namespace vexa
