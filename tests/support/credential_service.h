#pragma once

// Tests that save tokens use the real platform credential store under a
// service name of their own run, so no real entry is ever touched.

#include "app/config.h"

#include <QString>
#include <memory>
#include <optional>

class CredentialBackend;
class SecureTokenStore;

// "Varzano.Test.<uuid>": new on every call.
QString throwaway_credential_service();

// `base` with a throw-away credential service.
AppConfig with_throwaway_credentials(AppConfig base = AppConfig());

// A client configuration for tests of the sign-in windows: the given API
// address, a throw-away credential service, a short time-out, demo mode as asked.
AppConfig client_test_config(const QString& api_url, bool demo_mode = false);

// An address where nothing listens (connections are refused at once).
QString closed_api_url();

// Removes the store's entry; a store that cannot is ignored (tests clean up
// with it whatever happened before).
void remove_test_entry(const SecureTokenStore& store);

// A credential backend whose every call fails, as a locked or missing store does.
std::shared_ptr<CredentialBackend> failing_credential_backend();

// Why the credential store cannot be used here (no session bus, no Secret
// Service), or nothing when it can. Tests that need it exit 77 on a reason.
std::optional<QString> credential_store_unavailable();

class QObject;

// Runs a Qt Test object that needs the credential store, after the
// application object exists: exit 77 with the reason when the store cannot be
// used. Its log goes to standard error, so checks of standard output may
// capture it without hiding a failure's message.
int run_with_credential_store(QObject& test, int argc, char** argv);
