#pragma once

// Programs the client runs beside itself, found and started the way the
// platform wants them.

#include <QString>

class QProcess;

// A program of the application's tools folder under `root`: the path to
// run, or, when there is none, the path looked for first.
struct ToolLocation {
    QString path;
    bool found = false;
};

// `name` in `root`/tools under the platform's file name for it, else (where
// the platform allows) `name` on the search path.
ToolLocation locate_tool(const QString& root, const QString& name);

// The files that `process`'s program creates are readable by the operator
// alone; call before it starts.
void keep_new_files_private(QProcess& process);
