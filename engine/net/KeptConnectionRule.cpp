/*
 * Reads the idle timeout a server states and turns it, or the idle time seen, into the whole
 * seconds a connection may have idled and still be reused. Neither function keeps state.
 */
#include "engine/net/KeptConnectionRule.h"

#include "engine/core/Text.h"

#include <charconv>
#include <cmath>

namespace Engine {

namespace Detail {

// "timeout=N" of a Keep-Alive header ("timeout=5, max=100"): how long the server keeps an
// idle connection open; nothing when it does not say.
std::optional<double> KeepAliveTimeout(std::string_view header)
{
    for (std::size_t at = 0; at < header.size();) {
        const std::size_t end = std::min(header.find(',', at), header.size());
        const std::string_view item = TrimWhitespace(header.substr(at, end - at));
        at = end + 1;
        const std::size_t equals = item.find('=');
        if (equals == std::string_view::npos || !EqualsIgnoreCase(TrimWhitespace(item.substr(0, equals)), "timeout")) {
            continue;
        }
        const std::string_view value = TrimWhitespace(item.substr(equals + 1));
        long seconds = 0;
        const auto [rest, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
        // The whole value must be a non-negative number: "5s", "-1" or an overflow gives nothing,
        // and no later timeout item is tried.
        if (error == std::errc() && rest == value.data() + value.size() && seconds >= 0) {
            return static_cast<double>(seconds);
        }
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace Detail

long KeptConnectionIdleLimit(std::optional<double> keepAlive, bool notSafeToRepeat, std::optional<double> seenKept)
{
    using namespace Detail;
    const double timeout = std::min(keepAlive.value_or(KEPT_CONNECTION_IDLE_SECONDS), KEPT_CONNECTION_IDLE_SECONDS);
    // Half governs from 4 s up, the margin below that: 10 gives 5, 3 gives 1, and 1 gives -1,
    // which the final clamp makes 0.
    auto wellInside = [](double seconds) { return std::min(seconds / 2.0, seconds - SEND_ONCE_MARGIN_SECONDS); };
    double limit = timeout;
    if (notSafeToRepeat && keepAlive) {
        limit = wellInside(timeout);
    } else if (notSafeToRepeat) {
        const double seen = std::min(seenKept.value_or(0.0), KEPT_CONNECTION_IDLE_SECONDS);
        // With nothing seen wellInside gives -2, so the one-second floor holds; a stated timeout
        // has no such floor and can reach 0.
        limit = std::max(wellInside(seen), KEPT_CONNECTION_IDLE_SECONDS_SEND_ONCE);
    }
    return std::max(0L, static_cast<long>(std::floor(limit)));
}

} // namespace Engine
