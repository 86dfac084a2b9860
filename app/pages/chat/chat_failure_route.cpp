/*
 * Builds a route whose callbacks hold the page by reference, so the page must outlive every copy
 * of it.
 */
#include "app/pages/chat/chat_failure_route.h"

#include "app/pages/chat/chat_page.h"

FailureRoute chat_failure_route(ChatPage& page) {
    return FailureRoute{QStringLiteral("Chat"),
                        [&page](const QString& message) { Q_EMIT page.auth_failed(message); },
                        [&page](const QString& text) { page.show_failure(text); }};
}
