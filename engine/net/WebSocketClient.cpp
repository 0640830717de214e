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

#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <chrono>
#include <deque>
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

// The layer between the WebSocket and the TLS stream. While held, what the WebSocket writes
// waits here and leaves with the next write that is not held: a burst of small messages goes
// out as one TLS record instead of one record each, which the server decrypts and reads once
// (its runtime hands on each record as a read of its own). Writes come one at a time (the
// WebSocket stream serialises its own).
template <class NextLayer>
class HeldWrites {
public:
    using executor_type = typename NextLayer::executor_type;
    using next_layer_type = NextLayer;

    template <class... Args>
    explicit HeldWrites(Args&&... args) : _next(std::forward<Args>(args)...)
    {}

    executor_type get_executor() noexcept { return _next.get_executor(); }
    NextLayer& next_layer() noexcept { return _next; }
    const NextLayer& next_layer() const noexcept { return _next; }

    // Holds the writes from now on, or lets the next one take the held ones with it.
    void Hold(bool on) { _held = on; }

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
                const std::size_t start = _waiting.size();
                _waiting.resize(start + size);
                asio::buffer_copy(asio::buffer(_waiting.data() + start, size), written);
                if (_held) {
                    asio::post(_next.get_executor(),
                               beast::bind_front_handler(std::move(handler), beast::error_code{}, size));
                    return;
                }
                _sending.swap(_waiting);
                _waiting.clear();
                asio::async_write(_next, asio::buffer(_sending),
                                  [size, done = std::move(handler)](beast::error_code ec, std::size_t) mutable {
                                      done(ec, ec ? std::size_t{0} : size);
                                  });
            },
            token, buffers);
    }

private:
    NextLayer _next;
    std::vector<char> _waiting;
    std::vector<char> _sending;
    bool _held = false;
};

// The closing handshake ends the TLS stream under the held writes.
template <class NextLayer>
void teardown(beast::role_type role, HeldWrites<NextLayer>& stream, beast::error_code& ec)
{
    using beast::websocket::teardown;
    teardown(role, stream.next_layer(), ec);
}

template <class NextLayer, class Handler>
void async_teardown(beast::role_type role, HeldWrites<NextLayer>& stream, Handler&& handler)
{
    using beast::websocket::async_teardown;
    async_teardown(role, stream.next_layer(), std::forward<Handler>(handler));
}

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
        if (_open && !_writing) {
            WriteNext();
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
            if (!self->_outbox.empty()) {
                self->WriteNext();
            }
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

    void WriteNext()
    {
        // While several messages wait, all but the last are held back and leave with it.
        _ws->next_layer().Hold(_outbox.size() > 1);
        _writing = true;
        _ws->async_write(asio::buffer(_outbox.front()), [self = shared_from_this()](beast::error_code ec, std::size_t) {
            self->_writing = false;
            if (ec) {
                return self->End(ec, "send failed");
            }
            if (!self->_outbox.empty()) {
                self->_outbox.pop_front();
            }
            if (!self->_outbox.empty() && !self->_closing) {
                self->WriteNext();
                return;
            }
            if (self->_closing && self->_open && !self->_closeSent) {
                self->SendClose();
            }
        });
    }

    void BeginClose()
    {
        if (_closing && (_closeSent || !_open)) {
            return;
        }
        _closing = true;
        // The message being written stays until its write ends.
        _outbox.erase(_writing && !_outbox.empty() ? _outbox.begin() + 1 : _outbox.begin(), _outbox.end());
        if (!_ws || !_open || _ended) {
            // Still connecting: drop the socket; the pending step fails and ends.
            _resolver.cancel();
            if (_ws) {
                beast::get_lowest_layer(*_ws).close();
            }
            return;
        }
        if (!_writing) {
            SendClose();
        }
    }

    void SendClose()
    {
        _closeSent = true;
        // What is held (a message cut short by the close) leaves before the close frame.
        _ws->next_layer().Hold(false);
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
    std::optional<websocket::stream<HeldWrites<beast::ssl_stream<beast::tcp_stream>>>> _ws;
    beast::flat_buffer _buffer;
    std::deque<std::string> _outbox;
    WebSocketTarget _target;
    std::shared_ptr<WebSocketInbox> _inbox;
    bool _open = false;
    bool _writing = false;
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
