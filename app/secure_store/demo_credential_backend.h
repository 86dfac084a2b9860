#pragma once

// The credential store of a demo run: one entry in memory that holds the
// demo token from the start, so every demo start resumes the sample session
// and the operator's own store is neither read nor written. Only the demo
// token ever reaches it; it opens nothing.

#include "app/secure_store/credential_backend.h"

std::shared_ptr<CredentialBackend> make_demo_credential_backend();
