#pragma once

#include <QString>

// "N B" below 1 KiB, whole "N KB" below 1 MiB, else "N.N MB"; rounding as a
// printf fixed-point conversion does it (exact ties to even).
QString human_file_size(qint64 bytes);
