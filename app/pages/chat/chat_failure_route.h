#pragma once

#include "app/requests/failure_route.h"

class ChatPage;

// The chat page's route for the requests of its parts: authentication
// failures end the session through the page, others show its warning box.
FailureRoute chat_failure_route(ChatPage& page);
