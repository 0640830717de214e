/*
 * Sets libcurl up once for the program, and builds and frees the share through which transfers
 * reuse connections, TLS sessions and DNS answers.
 */
#include "engine/net/ConnectionShare.h"

namespace Engine::Detail {

void GlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

ConnectionShare::ConnectionShare(std::string shareOrigin) : origin(std::move(shareOrigin)), handle(curl_share_init())
{
    if (!handle) return;
    // The locks are in place before any data is shared. libcurl passes `this` back to them, so the
    // object must not move.
    curl_share_setopt(handle, CURLSHOPT_LOCKFUNC, &ConnectionShare::Lock);
    curl_share_setopt(handle, CURLSHOPT_UNLOCKFUNC, &ConnectionShare::Unlock);
    curl_share_setopt(handle, CURLSHOPT_USERDATA, this);
    curl_share_setopt(handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
    curl_share_setopt(handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    curl_share_setopt(handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
}

ConnectionShare::~ConnectionShare()
{
    // Closes the connections it kept (their sockets are noted closed above).
    if (handle) curl_share_cleanup(handle);
}

} // namespace Engine::Detail
