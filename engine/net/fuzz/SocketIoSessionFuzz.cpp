// A Socket.IO session against a scripted peer: a TLS server on 127.0.0.1, in this program, that
// answers each long-polling request of the client with the script's next payload and, when the
// client takes the WebSocket, completes the handshake and writes the script's raw bytes as they
// are (frames of any shape). The script is one entry a line: "P<payload>" the answer to the next
// poll (a poll past the last is answered with a noop), "W<hex>" the bytes written after the next
// message of the client (or after a short quiet). The client runs on the engine's clock, stepped
// a quarter second a frame, so that pings, time-outs and reconnections come within the run.
// Whatever the peer sends: no sanitizer report, and the client ends when it is closed.
#include "engine/app/Engine.h"
#include "engine/net/NetManager.h"
#include "engine/net/SocketIo.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/sha.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

std::string FromHex(std::string_view hex)
{
    std::string out;
    int high = -1;
    for (char c : hex) {
        int v = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
        if (v < 0) continue;
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<char>(high * 16 + v));
            high = -1;
        }
    }
    return out;
}

std::string Lower(std::string text)
{
    for (char& c : text) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return text;
}

std::string HeaderValue(const std::string& head, std::string_view name)
{
    const std::string lower = Lower(head);
    const std::size_t at = lower.find("\r\n" + std::string(name) + ":");
    if (at == std::string::npos) return {};
    std::size_t from = at + 3 + name.size();
    const std::size_t end = head.find("\r\n", from);
    while (from < end && head[from] == ' ') ++from;
    return head.substr(from, end - from);
}

std::string WebSocketAccept(const std::string& key)
{
    const std::string text = key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    unsigned char encoded[64];
    const int n = EVP_EncodeBlock(encoded, digest, SHA_DIGEST_LENGTH);
    return std::string(reinterpret_cast<char*>(encoded), static_cast<std::size_t>(n));
}

// The test certificates of the checkout, made when they are missing.
std::string Certificates()
{
    const std::string source = CASINO_SOURCE_DIR;
    const std::string certs = source + "/.cache/certs";
    if (!std::filesystem::exists(certs + "/server.pem")) {
        const std::string command = "'" + source + "/tools/standin/make-certs.sh' '" + certs + "' >/dev/null";
        if (std::system(command.c_str()) != 0) std::abort();
    }
    return certs;
}

class Peer {
public:
    Peer()
    {
        // A client that hangs up in the middle of an answer ends that connection, not the program.
        std::signal(SIGPIPE, SIG_IGN);
        _ctx = SSL_CTX_new(TLS_server_method());
        const std::string certs = Certificates();
        // The client trusts the system's certificates besides the test CA, and its WebSocket
        // reads the system's file anew for each connection: some 140 certificates, most of an
        // input's time under the sanitizers. No peer here is signed by one of them, so for this
        // program the system's file is the test CA alone.
        ::setenv("SSL_CERT_FILE", (certs + "/ca.pem").c_str(), 1);
        if (SSL_CTX_use_certificate_chain_file(_ctx, (certs + "/server.pem").c_str()) != 1 ||
            SSL_CTX_use_PrivateKey_file(_ctx, (certs + "/server.key").c_str(), SSL_FILETYPE_PEM) != 1) {
            std::abort();
        }
        _listen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(_listen, 16) != 0)
            std::abort();
        socklen_t length = sizeof address;
        getsockname(_listen, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        _acceptor = std::thread([this] { Accept(); });
    }

    // The script of the next session; the connections of the last one have ended.
    void Load(std::string_view script)
    {
        std::lock_guard lock(_mutex);
        _polls.clear();
        _frames.clear();
        while (!script.empty()) {
            const std::size_t end = std::min(script.find('\n'), script.size());
            const std::string_view line = script.substr(0, end);
            script.remove_prefix(std::min(end + 1, script.size()));
            if (line.starts_with("P")) _polls.emplace_back(line.substr(1));
            if (line.starts_with("W")) _frames.push_back(FromHex(line.substr(1)));
        }
    }

    // Ends every connection of the session and waits for them.
    void EndSession()
    {
        _ending = true;
        std::vector<std::thread> connections;
        {
            std::lock_guard lock(_mutex);
            connections.swap(_connections);
        }
        for (std::thread& t : connections) t.join();
        _ending = false;
    }

    int port = 0;

private:
    void Accept()
    {
        for (;;) {
            pollfd p{_listen, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            const int fd = accept(_listen, nullptr, nullptr);
            if (fd < 0) continue;
            // No blocking call on a connection outlasts a quarter second.
            timeval limit{0, 250000};
            setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
            setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
            std::lock_guard lock(_mutex);
            _connections.emplace_back([this, fd] { Serve(fd); });
        }
    }

    // Waits up to `ms` for something to read; false when the session is ending.
    bool Readable(SSL* ssl, int fd, int ms)
    {
        if (SSL_pending(ssl) > 0) return true;
        pollfd p{fd, POLLIN, 0};
        return !_ending && poll(&p, 1, ms) > 0;
    }

    void Serve(int fd)
    {
        SSL* ssl = SSL_new(_ctx);
        SSL_set_fd(ssl, fd);
        if (SSL_accept(ssl) == 1) Answer(ssl, fd);
        SSL_shutdown(ssl);
        SSL_free(ssl);
        close(fd);
        ERR_clear_error();
    }

    void Write(SSL* ssl, std::string_view bytes)
    {
        if (!bytes.empty()) SSL_write(ssl, bytes.data(), static_cast<int>(bytes.size()));
    }

    void Answer(SSL* ssl, int fd)
    {
        std::string head;
        char buffer[4096];
        while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
            if (!Readable(ssl, fd, 500)) return;
            const int n = SSL_read(ssl, buffer, sizeof buffer);
            if (n <= 0) return;
            head.append(buffer, static_cast<std::size_t>(n));
        }
        const std::size_t lineEnd = head.find("\r\n");
        const std::string line = head.substr(0, lineEnd);
        if (line.find("transport=websocket") != std::string::npos) return WebSocket(ssl, fd, head);
        std::string body = "1:6";
        if (line.starts_with("POST")) {
            body = "ok";
        } else {
            std::lock_guard lock(_mutex);
            if (!_polls.empty()) {
                body = std::move(_polls.front());
                _polls.pop_front();
            }
        }
        Write(ssl, "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=UTF-8\r\nContent-Length: " +
                       std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    }

    void WebSocket(SSL* ssl, int fd, const std::string& head)
    {
        Write(ssl, "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                   "Sec-WebSocket-Accept: " +
                       WebSocketAccept(HeaderValue(head, "sec-websocket-key")) + "\r\n\r\n");
        char buffer[4096];
        for (int quiet = 0; quiet < 25;) {
            // A message of the client (or a quiet spell) is answered with the next bytes.
            if (Readable(ssl, fd, 20)) {
                if (SSL_read(ssl, buffer, sizeof buffer) <= 0) return;
            } else if (_ending) {
                return;
            } else {
                ++quiet;
            }
            std::string next;
            {
                std::lock_guard lock(_mutex);
                if (_frames.empty()) continue;
                next = std::move(_frames.front());
                _frames.pop_front();
            }
            Write(ssl, next);
        }
    }

    SSL_CTX* _ctx = nullptr;
    int _listen = -1;
    std::thread _acceptor;
    std::mutex _mutex;
    std::deque<std::string> _polls;
    std::deque<std::string> _frames;
    std::vector<std::thread> _connections;
    std::atomic<bool> _ending{false};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Peer* peer = new Peer();
    peer->Load(std::string_view(reinterpret_cast<const char*>(data), size));
    {
        Engine::Runtime engine;
        engine.Net().SetCaFile(Certificates() + "/ca.pem");
        Engine::SocketOptions options;
        options.reconnectionAttempts = 2;
        options.reconnectionDelay = 0.5f;
        options.reconnectionDelayMax = 1.0f;
        options.timeout = 3.0f;
        Engine::SocketManager manager(engine.Sockets(),
                                      "https://127.0.0.1:" + std::to_string(peer->port) + "/socket.io/", options);
        Engine::Socket& socket = manager.DefaultSocket();
        socket.OnConnect() += [&socket] { socket.Emit("findAndJoinRoom", R"({"gameServerType":"Small"})"); };
        socket.On("gameplayEvent") += [&socket](const Engine::SocketArguments& args) {
            if (!args.empty() && args[0].isString) socket.Emit("gameplayEvent", args[0].text);
        };
        manager.Open();
        for (int frame = 0; frame < 40; ++frame) {
            engine.Sockets().WaitForActivity(5);
            engine.Step(0.25f);
        }
        manager.Close();
        engine.Step(0.25f);
    }
    peer->EndSession();
    return 0;
}
