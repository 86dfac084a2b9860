#pragma once

#include <QString>
#include <filesystem>

// The path with a leading "~" expanded to the home folder, made absolute
// against the current folder, with "." and ".." steps removed and symbolic
// links followed where the path exists.
QString normalized_path(const QString& path);
QString normalized_path(const std::filesystem::path& path);
