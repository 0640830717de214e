#pragma once

// Internal to the transport (see NetManager): libcurl's shares of kept connections, and the
// certificates every TLS transfer trusts.

#include "engine/core/Log.h"
#include "engine/net/CurlSockets.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace Engine::Detail {

// libcurl's global set-up, once in the program.
void GlobalInit();

// One pool of kept connections: libcurl's connection cache in a share of its own, with the TLS
// sessions and DNS answers of its transfers. libcurl applies the idle limit of the transfer that
// looks for a connection (CURLOPT_MAXAGE_CONN) to every idle connection of the pool it meets,
// and closes those older, so a pool holds the requests to one server (see TlsTrust::ShareFor),
// which all give it the same limit: the reads' (see TransferThread::Add).
struct ConnectionShare {
    explicit ConnectionShare(std::string shareOrigin);
    ~ConnectionShare();
    ConnectionShare(const ConnectionShare&) = delete;
    ConnectionShare& operator=(const ConnectionShare&) = delete;

    static void Lock(CURL*, curl_lock_data data, curl_lock_access, void* user)
    {
        static_cast<ConnectionShare*>(user)->locks.at(static_cast<std::size_t>(data) % LOCKS).lock();
    }
    static void Unlock(CURL*, curl_lock_data data, void* user)
    {
        static_cast<ConnectionShare*>(user)->locks.at(static_cast<std::size_t>(data) % LOCKS).unlock();
    }

    static constexpr std::size_t LOCKS = CURL_LOCK_DATA_LAST;
    // "scheme://host:port" of its server.
    std::string origin;
    CURLSH* handle = nullptr;
    std::array<std::mutex, LOCKS> locks;
    // Closed sockets are noted here to the pool's end, when libcurl closes what it kept.
    CurlSockets sockets;
};

// What every TLS transfer of a manager shares: the trusted certificates, read once (not at
// every handshake), and the pools of kept connections, each with the TLS sessions and DNS
// answers of its transfers, so that a new connection to a known server resumes its session
// instead of a full handshake. Transfers hold it, so that it outlives every easy handle that
// uses one of its pools, and the pools' connections close with it.
class TlsTrust {
public:
    explicit TlsTrust(std::string caFile) : _caFile(std::move(caFile)) { GlobalInit(); }
    ~TlsTrust()
    {
        _pools.clear();
        if (_store) X509_STORE_free(_store);
    }
    TlsTrust(const TlsTrust&) = delete;
    TlsTrust& operator=(const TlsTrust&) = delete;

    const std::string& CaFile() const { return _caFile; }

    // The pool of the requests to `origin`, of every kind: a request not safe to send twice
    // takes an idle connection a read left, and a read one such a request left.
    ConnectionShare& ShareFor(const std::string& origin)
    {
        std::lock_guard guard(_poolsLock);
        std::unique_ptr<ConnectionShare>& pool = _pools[origin];
        if (!pool) pool = std::make_unique<ConnectionShare>(origin);
        return *pool;
    }

    // Calls `visit` with each pool (on the transfer thread, which alone touches their sockets).
    void ForEachShare(const std::function<void(ConnectionShare&)>& visit)
    {
        std::lock_guard guard(_poolsLock);
        for (auto& [origin, pool] : _pools) visit(*pool);
    }

    // Points `easy` at `pool` and the certificates. Where libcurl's TLS library cannot take a
    // certificate store from us, it reads the files itself, as it would anyway.
    void Apply(CURL* easy, ConnectionShare& pool)
    {
        if (pool.handle) curl_easy_setopt(easy, CURLOPT_SHARE, pool.handle);
        if (curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &TlsTrust::OnSslContext) == CURLE_OK) {
            curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, this);
            // libcurl itself loads nothing; the store below holds the same certificates.
            curl_easy_setopt(easy, CURLOPT_CAINFO, nullptr);
            curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
        } else if (!_caFile.empty()) {
            // The extra CA file plus the system's certificate directory.
            curl_easy_setopt(easy, CURLOPT_CAINFO, _caFile.c_str());
            curl_easy_setopt(easy, CURLOPT_CAPATH, SYSTEM_CA_DIRECTORY);
        }
    }

private:
    static constexpr const char* SYSTEM_CA_DIRECTORY = "/etc/ssl/certs";

    // What libcurl would trust by itself: the extra CA file in place of its default bundle,
    // and the system's certificate directory.
    X509_STORE* Store()
    {
        std::lock_guard guard(_storeLock);
        if (_loaded) return _store;
        _loaded = true;
        _store = X509_STORE_new();
        if (!_store) return nullptr;
        std::string bundle = _caFile;
        std::string directory = SYSTEM_CA_DIRECTORY;
        if (bundle.empty()) {
            if (CURL* probe = curl_easy_init()) {
                char* path = nullptr;
                if (curl_easy_getinfo(probe, CURLINFO_CAINFO, &path) == CURLE_OK && path) bundle = path;
                path = nullptr;
                if (curl_easy_getinfo(probe, CURLINFO_CAPATH, &path) == CURLE_OK && path) directory = path;
                curl_easy_cleanup(probe);
            }
        }
        if (!bundle.empty() && X509_STORE_load_locations(_store, bundle.c_str(), nullptr) != 1) {
            Log::Warning("The CA file '{}' could not be read", bundle);
        }
        if (!directory.empty()) {
            X509_STORE_load_locations(_store, nullptr, directory.c_str());
        }
        return _store;
    }

    static CURLcode OnSslContext(CURL*, void* sslContext, void* user)
    {
        X509_STORE* store = static_cast<TlsTrust*>(user)->Store();
        if (!store) return CURLE_SSL_CACERT_BADFILE;
        SSL_CTX_set1_cert_store(static_cast<SSL_CTX*>(sslContext), store);
        return CURLE_OK;
    }

    std::string _caFile;
    std::mutex _poolsLock;
    std::map<std::string, std::unique_ptr<ConnectionShare>> _pools;
    std::mutex _storeLock;
    bool _loaded = false;
    X509_STORE* _store = nullptr;
};

} // namespace Engine::Detail
