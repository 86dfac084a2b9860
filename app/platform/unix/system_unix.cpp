#include "app/platform/native.h"

#include <QString>
#include <QSysInfo>

namespace native {

// No taskbar identity to set outside Windows.
bool set_app_user_model_id(const std::string& id) {
    (void)id;
    return false;
}

SystemFacts system_facts() {
    return {QSysInfo::machineHostName().toStdString(), QSysInfo::productVersion().toStdString()};
}

} // namespace native
