// The floor of a start: a program that links the libraries the casino program links (the
// same system libraries, found the same way) and initialises them as the program does before
// its first frame (libcurl with its TLS library, SQLite, a logger), then ends. The program's
// own work is none: bench/cold-start-cpu runs this beside the casino program, and what the
// program costs above this is the project's own.

#include <box2d/box2d.h>
#include <curl/curl.h>
#include <fmt/format.h>
#include <nettle/version.h>
#include <openssl/ssl.h>
#include <spdlog/spdlog.h>
#include <sqlite3.h>
#include <vorbis/vorbisfile.h>
#include <zip.h>
#include <zlib.h>

#include <cmath>
#include <string>

int main()
{
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK || OPENSSL_init_ssl(0, nullptr) != 1 ||
        sqlite3_initialize() != SQLITE_OK) {
        return 1;
    }
    spdlog::set_level(spdlog::level::err);
    // One use of each other library, so that the linker keeps every one of them as the program's.
    b2World world(b2Vec2(0.0f, 0.0f));
    OggVorbis_File none{};
    ov_clear(&none);
    volatile double eight = 8.0;
    const std::string versions =
        fmt::format("{} {} {} {} {}", zlibVersion(), zip_libzip_version(), OpenSSL_version(OPENSSL_VERSION),
                    nettle_version_major(), std::cbrt(eight));
    sqlite3_shutdown();
    curl_global_cleanup();
    return versions.empty() ? 1 : 0;
}
