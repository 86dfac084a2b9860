// Picture and file addresses from server records made absolute against the
// site: a relative value never leaves the site's origin.

#include "app/utils/site_url.h"
#include "fuzz_input.h"

#include <QUrl>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto [value, base_input] = fuzz::split(fuzz::bytes(data, size));
    const QString base = base_input.isEmpty() ? QStringLiteral("https://site.example/app/")
                                              : QString::fromUtf8(base_input);
    const std::optional<QString> value_text = fuzz::optional_text(value);
    const std::optional<QString> url = absolute_site_url_against(value_text, base);
    FUZZ_CHECK(url.has_value() == (value_text.has_value() && !value_text->isEmpty()));
    if (url && base_input.isEmpty() && !url->startsWith(*value_text)) {
        // Resolved against the site, so it stays there.
        const QUrl resolved(*url);
        FUZZ_CHECK(resolved.host() == QStringLiteral("site.example"));
        FUZZ_CHECK(resolved.scheme() == QStringLiteral("https"));
    }
    return 0;
}
