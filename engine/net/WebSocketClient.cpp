#include "engine/net/WebSocketClient.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace Engine::Detail {

namespace beast = boost::beast;
namespace asio = boost::asio;
namespace ssl = boost::asio::ssl;
namespace websocket = boost::beast::websocket;
using tcp = boost::asio::ip::tcp;

void WebSocketInbox::Take(std::size_t count, std::vector<WebSocketEvent>& out)
{
    count = std::min(count, _events.size());
    for (std::size_t i = 0; i < count; ++i) {
        out.push_back(std::move(_events[i]));
    }
    _events.erase(_events.begin(), _events.begin() + static_cast<std::ptrdiff_t>(count));
}

// ---------------------------------------------------------------------------------------
// One connection, driven by the loop's polls on the thread that owns it.

namespace {

// Bounds for the steps that have no protocol-level deadline of their own (resolving,
// connecting, the handshakes, the closing handshake): real time, kept by the loop.
constexpr auto CONNECT_LIMIT = std::chrono::seconds(20);
constexpr auto CLOSE_LIMIT = std::chrono::seconds(5);
// The system's certificate directory, as the transfers take it (NetManager.cpp).
constexpr const char* SYSTEM_CA_DIRECTORY = "/etc/ssl/certs";

// The layer between the WebSocket and the TLS stream, and the one writer of that stream: what
// is written waits in one queue and leaves in one write as soon as no earlier write is under way,
// so that a burst of small messages goes out as one TLS record (while it fits) instead of one
// record each, which the server decrypts and reads once (its runtime hands on each record as a
// read of its own). The connection puts its data frames, made whole, straight into the queue;
// the WebSocket stream's own writes (the upgrade request, pongs, the close frame) come through
// async_write_some and complete at once, their bytes queued in order with the rest.
template <class NextLayer>
class QueuedWrites {
public:
    using executor_type = typename NextLayer::executor_type;
    using next_layer_type = NextLayer;

    template <class... Args>
    explicit QueuedWrites(Args&&... args) : _next(std::forward<Args>(args)...)
    {}

    executor_type get_executor() noexcept { return _next.get_executor(); }
    NextLayer& next_layer() noexcept { return _next; }
    const NextLayer& next_layer() const noexcept { return _next; }

    // The connection that a write under way keeps alive, and what it hears of a failed write.
    void SetOwner(std::weak_ptr<void> owner, std::function<void(beast::error_code)> failed)
    {
        _owner = std::move(owner);
        _failed = std::move(failed);
    }

    // Where whole frames are appended to leave after what waits; Flush starts them.
    std::string& Queue() { return _waiting; }
    // The TLS stream is ending: nothing more may be queued.
    bool TornDown() const { return _tornDown; }

    // Starts writing what waits unless a write is under way (its end takes what came meanwhile).
    void Flush()
    {
        if (_sending || _waiting.empty() || _error) {
            return;
        }
        std::shared_ptr<void> keep = _owner.lock();
        if (!keep) {
            return;
        }
        _sending = true;
        _out.swap(_waiting);
        _waiting.clear();
        asio::async_write(_next, asio::buffer(_out), [this, keep](beast::error_code ec, std::size_t) {
            _sending = false;
            _out.clear();
            if (ec) {
                _error = ec;
                _waiting.clear();
                RunWhenDrained();
                if (_failed) {
                    _failed(ec);
                }
                return;
            }
            Flush();
            if (!_sending) {
                RunWhenDrained();
            }
        });
    }

    // Runs `then` (the TLS stream's end) once what waits has left (at once when nothing does).
    void WhenDrained(std::function<void()> then)
    {
        _tornDown = true;
        _drained = std::move(then);
        if (!_sending) {
            RunWhenDrained();
        }
    }

    template <class Buffers, class Token>
    auto async_read_some(const Buffers& buffers, Token&& token)
    {
        return _next.async_read_some(buffers, std::forward<Token>(token));
    }

    template <class Buffers, class Token>
    auto async_write_some(const Buffers& buffers, Token&& token)
    {
        return asio::async_initiate<Token, void(beast::error_code, std::size_t)>(
            [this](auto handler, const Buffers& written) {
                const std::size_t size = asio::buffer_size(written);
                const beast::error_code ec = _error;
                if (!ec) {
                    const std::size_t start = _waiting.size();
                    _waiting.resize(start + size);
                    asio::buffer_copy(asio::buffer(_waiting.data() + start, size), written);
                }
                asio::post(_next.get_executor(),
                           beast::bind_front_handler(std::move(handler), ec, ec ? std::size_t{0} : size));
                Flush();
            },
            token, buffers);
    }

private:
    void RunWhenDrained()
    {
        if (_drained && (_waiting.empty() || _error)) {
            auto then = std::move(_drained);
            _drained = nullptr;
            then();
        }
    }

    NextLayer _next;
    std::string _waiting;
    std::string _out;
    bool _sending = false;
    bool _tornDown = false;
    beast::error_code _error;
    std::weak_ptr<void> _owner;
    std::function<void(beast::error_code)> _failed;
    std::function<void()> _drained;
};

// The closing handshake ends the TLS stream under the queue once what it holds has left.
template <class NextLayer>
void teardown(beast::role_type role, QueuedWrites<NextLayer>& stream, beast::error_code& ec)
{
    using beast::websocket::teardown;
    teardown(role, stream.next_layer(), ec);
}

template <class NextLayer, class Handler>
void async_teardown(beast::role_type role, QueuedWrites<NextLayer>& stream, Handler&& handler)
{
    // Held in a shared_ptr: the handler moves but does not copy.
    auto held = std::make_shared<std::decay_t<Handler>>(std::forward<Handler>(handler));
    stream.WhenDrained([role, &stream, held] {
        using beast::websocket::async_teardown;
        async_teardown(role, stream.next_layer(), std::move(*held));
    });
}

} // namespace

void AppendMaskedTextFrame(std::string& out, std::string_view payload, const unsigned char* key)
{
    const std::size_t size = payload.size();
    out += static_cast<char>(0x81); // FIN, text
    if (size < 126) {
        out += static_cast<char>(0x80 | size);
    } else if (size <= 0xFFFF) {
        out += static_cast<char>(0x80 | 126);
        out += static_cast<char>(size >> 8);
        out += static_cast<char>(size & 0xFF);
    } else {
        out += static_cast<char>(0x80 | 127);
        for (int shift = 56; shift >= 0; shift -= 8) {
            out += static_cast<char>((static_cast<std::uint64_t>(size) >> shift) & 0xFF);
        }
    }
    out.append(reinterpret_cast<const char*>(key), 4);
    const std::size_t start = out.size();
    out.append(payload);
    char* masked = out.data() + start;
    for (std::size_t i = 0; i < size; ++i) {
        masked[i] = static_cast<char>(masked[i] ^ static_cast<char>(key[i & 3]));
    }
}

namespace {

class BeastConnection final : public WebSocketConnection, public std::enable_shared_from_this<BeastConnection> {
public:
    BeastConnection(asio::io_context& io, WebSocketTarget target, std::shared_ptr<WebSocketInbox> inbox)
        : _io(io), _ssl(ssl::context::tls_client), _resolver(io), _target(std::move(target)), _inbox(std::move(inbox))
    {
    }

    void Start() { Resolve(); }

    void Send(std::string text) override
    {
        if (_closing || _ended) {
            return;
        }
        _outbox.push_back(std::move(text));
        if (_open) {
            WriteOutbox();
        }
    }

    void SendAll(std::vector<std::string> texts) override
    {
        if (_closing || _ended || texts.empty()) {
            return;
        }
        for (std::string& text : texts) {
            _outbox.push_back(std::move(text));
        }
        if (_open) {
            WriteOutbox();
        }
    }

    void Close() override { BeginClose(); }

    // Stops at once: every pending step ends (the loop's end).
    void Abort()
    {
        _closing = true;
        _ended = true;
        _resolver.cancel();
        if (_ws) {
            beast::get_lowest_layer(*_ws).close();
        }
    }

private:
    void Resolve()
    {
        if (_closing) {
            return;
        }
        if (!SetUpTls()) {
            return;
        }
        _resolver.async_resolve(_target.host, _target.port,
                                [self = shared_from_this()](beast::error_code ec, tcp::resolver::results_type results) {
                                    if (ec) {
                                        return self->End(ec, "cannot resolve " + self->_target.host);
                                    }
                                    self->ConnectTo(results);
                                });
    }

    bool SetUpTls()
    {
        beast::error_code ec;
        _ssl.set_verify_mode(ssl::verify_peer, ec);
        // The transfers' trust (NetManager): an extra CA file in place of the default bundle,
        // with the system's certificate directory, whose certificates are read one at a time
        // as a chain asks for one (the default bundle would be parsed whole, some 140
        // certificates kept for the connection's life).
        if (!ec && _target.caFile.empty()) {
            _ssl.set_default_verify_paths(ec);
        }
        if (!ec && !_target.caFile.empty()) {
            _ssl.load_verify_file(_target.caFile, ec);
            if (!ec) _ssl.add_verify_path(SYSTEM_CA_DIRECTORY, ec);
        }
        if (ec) {
            End(ec, "TLS set-up failed");
            return false;
        }
        _ws.emplace(_io, _ssl);
        std::weak_ptr<BeastConnection> weak = weak_from_this();
        _ws->next_layer().SetOwner(weak, [weak](beast::error_code failure) {
            if (auto self = weak.lock()) {
                self->End(failure, "send failed");
            }
        });
        SSL* handle = Tls().native_handle();
        X509_VERIFY_PARAM* param = SSL_get0_param(handle);
        boost::system::error_code notAddress;
        asio::ip::make_address(_target.host, notAddress);
        // The peer's certificate must name the host: an address as an IP entry, a name as a
        // DNS entry (which also goes out as the server name).
        // SSL_set_tlsext_host_name spelt out: the macro casts in the old style.
        const bool named = notAddress ? (SSL_ctrl(handle, SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name,
                                                  const_cast<char*>(_target.host.c_str())) == 1 &&
                                         X509_VERIFY_PARAM_set1_host(param, _target.host.c_str(), 0) == 1)
                                      : X509_VERIFY_PARAM_set1_ip_asc(param, _target.host.c_str()) == 1;
        if (!named) {
            End({}, "cannot verify the host " + _target.host);
            return false;
        }
        return true;
    }

    void ConnectTo(const tcp::resolver::results_type& results)
    {
        if (_closing) {
            return;
        }
        beast::get_lowest_layer(*_ws).expires_after(CONNECT_LIMIT);
        beast::get_lowest_layer(*_ws).async_connect(
            results, [self = shared_from_this()](beast::error_code ec, const tcp::endpoint&) {
                if (ec) {
                    return self->End(ec, "cannot connect");
                }
                // Small messages answered one by one: each goes out at once.
                beast::error_code ignored;
                beast::get_lowest_layer(*self->_ws).socket().set_option(tcp::no_delay(true), ignored);
                self->Tls().async_handshake(ssl::stream_base::client, [self](beast::error_code ec2) {
                    if (ec2) {
                        return self->End(ec2, "TLS handshake failed");
                    }
                    self->Upgrade();
                });
            });
    }

    void Upgrade()
    {
        if (_closing) {
            return BeginClose();
        }
        beast::get_lowest_layer(*_ws).expires_never();
        websocket::stream_base::timeout limits{};
        limits.handshake_timeout = CLOSE_LIMIT;
        limits.idle_timeout = websocket::stream_base::none();
        limits.keep_alive_pings = false;
        _ws->set_option(limits);
        _ws->text(true);
        const std::string hostHeader = _target.host.find(':') != std::string::npos
                                           ? "[" + _target.host + "]:" + _target.port
                                           : _target.host + ":" + _target.port;
        _ws->async_handshake(hostHeader, _target.target, [self = shared_from_this()](beast::error_code ec) {
            if (ec) {
                return self->End(ec, "WebSocket handshake failed");
            }
            self->_open = true;
            self->_inbox->Push({WebSocketEvent::Kind::Open, {}, false});
            if (self->_closing) {
                return self->BeginClose();
            }
            self->ReadNext();
            self->WriteOutbox();
        });
    }

    void ReadNext()
    {
        _ws->async_read(_buffer, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) {
                return self->End(ec, "connection lost");
            }
            const bool text = self->_ws->got_text();
            WebSocketEvent e{text ? WebSocketEvent::Kind::Text : WebSocketEvent::Kind::Binary,
                             beast::buffers_to_string(self->_buffer.data()), false};
            self->_buffer.consume(self->_buffer.size());
            if (!self->_closing) {
                self->_inbox->Push(std::move(e));
                self->ReadNext();
            }
        });
    }

    beast::ssl_stream<beast::tcp_stream>& Tls() { return _ws->next_layer().next_layer(); }

    // Frames every waiting message into the write queue and starts it: one write for them all
    // unless an earlier one is still leaving.
    void WriteOutbox()
    {
        if (_outbox.empty()) {
            return;
        }
        if (!_ws->is_open() || _ws->next_layer().TornDown()) {
            // The closing handshake has begun: nothing more goes out.
            _outbox.clear();
            return;
        }
        auto& layer = _ws->next_layer();
        std::vector<unsigned char> keys(_outbox.size() * 4);
        if (RAND_bytes(keys.data(), static_cast<int>(keys.size())) != 1) {
            _outbox.clear();
            return End({}, "no masking keys for the frames");
        }
        std::string& queue = layer.Queue();
        for (std::size_t i = 0; i < _outbox.size(); ++i) {
            AppendMaskedTextFrame(queue, _outbox[i], keys.data() + 4 * i);
        }
        _outbox.clear();
        layer.Flush();
    }

    void BeginClose()
    {
        if (_closing && (_closeSent || !_open)) {
            return;
        }
        _closing = true;
        // What was sent before the WebSocket opened does not leave; what is queued leaves before
        // the close frame.
        _outbox.clear();
        if (!_ws || !_open || _ended) {
            // Still connecting: drop the socket; the pending step fails and ends.
            _resolver.cancel();
            if (_ws) {
                beast::get_lowest_layer(*_ws).close();
            }
            return;
        }
        SendClose();
    }

    void SendClose()
    {
        _closeSent = true;
        _ws->async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code) {
            beast::get_lowest_layer(*self->_ws).close();
            self->_ended = true;
        });
    }

    void End(beast::error_code ec, const std::string& what)
    {
        if (_ended) {
            return;
        }
        _ended = true;
        const bool clean = ec == websocket::error::closed || ec == asio::error::eof || ec == ssl::error::stream_truncated;
        if (!_closing) {
            _inbox->Push({WebSocketEvent::Kind::Closed, ec ? what + ": " + ec.message() : what, clean});
        }
        if (_ws) {
            beast::get_lowest_layer(*_ws).close();
        }
    }

    asio::io_context& _io;
    ssl::context _ssl;
    tcp::resolver _resolver;
    std::optional<websocket::stream<QueuedWrites<beast::ssl_stream<beast::tcp_stream>>>> _ws;
    beast::flat_buffer _buffer;
    // Messages sent before the WebSocket opened.
    std::vector<std::string> _outbox;
    WebSocketTarget _target;
    std::shared_ptr<WebSocketInbox> _inbox;
    bool _open = false;
    bool _closing = false;
    bool _closeSent = false;
    bool _ended = false;
};

} // namespace

// ---------------------------------------------------------------------------------------
// WebSocketLoop

struct WebSocketLoop::Impl {
    asio::io_context io{1};
    std::vector<std::weak_ptr<BeastConnection>> live;

    // Every connection is stopped and its handlers run to their end before the context goes:
    // a connection must not be destroyed by the context's own shutdown.
    ~Impl()
    {
        for (auto& weak : live) {
            if (auto connection = weak.lock()) {
                connection->Abort();
            }
        }
        io.restart();
        while (io.poll() > 0) {
        }
    }
};

WebSocketLoop::WebSocketLoop() : _impl(std::make_unique<Impl>()) {}

WebSocketLoop::~WebSocketLoop() = default;

std::shared_ptr<WebSocketConnection> WebSocketLoop::Connect(WebSocketTarget target, std::shared_ptr<WebSocketInbox> inbox)
{
    auto connection = std::make_shared<BeastConnection>(_impl->io, std::move(target), std::move(inbox));
    auto& live = _impl->live;
    live.erase(std::remove_if(live.begin(), live.end(), [](const auto& w) { return w.expired(); }), live.end());
    live.push_back(connection);
    connection->Start();
    return connection;
}

void WebSocketLoop::Poll()
{
    _impl->io.restart();
    _impl->io.poll();
}

void WebSocketLoop::WaitUntil(std::chrono::steady_clock::time_point deadline)
{
    _impl->io.restart();
    if (_impl->io.run_one_until(deadline) > 0) {
        _impl->io.poll();
    }
}

} // namespace Engine::Detail
