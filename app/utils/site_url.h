#pragma once

#include "app/config.h"

#include <QString>
#include <optional>

// A picture or file address from a server record as an absolute address:
// values with a scheme stay as they are; anything else is a path on the
// service's site (leading slashes ignored) resolved against `site_base_url`.
// Empty or absent gives absent.
std::optional<QString> absolute_site_url(const std::optional<QString>& value,
                                         const AppConfig& config = CONFIG);

// The same against an explicit base address.
std::optional<QString> absolute_site_url_against(const std::optional<QString>& value,
                                                 const QString& base);
