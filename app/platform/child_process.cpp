#include "app/platform/child_process.h"

#include "app/platform/native.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

ToolLocation locate_tool(const QString& root, const QString& name) {
    const native::BundledTool tool = native::bundled_tool(name.toStdString());
    const QString bundled =
        QDir(root).filePath(QStringLiteral("tools/") + QString::fromStdString(tool.file_name));
    const QFileInfo info(bundled);
    if (info.isFile() && info.isExecutable()) {
        return {bundled, true};
    }
    if (tool.search_path_fallback) {
        const QString on_path = QStandardPaths::findExecutable(name);
        if (!on_path.isEmpty()) {
            return {on_path, true};
        }
    }
    return {bundled, false};
}

void keep_new_files_private(QProcess& process) {
#ifdef Q_OS_UNIX
    // Qt has a hook between fork and exec only where there is one.
    process.setChildProcessModifier([] { native::restrict_new_files_to_owner(); });
#else
    (void)process;
#endif
}
