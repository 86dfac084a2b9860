#pragma once

// The credential store on Windows: one generic credential of the credential
// manager per service and user. The entry's target name is "<service>/<user>"
// (for the client "Varzano.Windows/mobile-api-token"), its user name is
// <user>, it persists for this Windows account on this machine, and its blob
// holds the secret's UTF-8 bytes. The same service and user therefore always
// reach the same entry.

#include <string>

namespace win {

std::wstring credential_target_name(const std::wstring& service, const std::wstring& user);

} // namespace win
