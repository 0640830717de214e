#pragma once

// A listening TCP socket on 127.0.0.1 at a port the system picks, for tests that need a peer
// which accepts connections (or leaves them waiting in the backlog) without a library server.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace Engine::Testing {

class LoopbackListener {
public:
    explicit LoopbackListener(int backlog = 16)
    {
        _fd = socket(AF_INET, SOCK_STREAM, 0);
        if (_fd < 0) throw std::runtime_error("no socket for the loopback listener");
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof(addr);
        if (bind(_fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || listen(_fd, backlog) != 0 ||
            getsockname(_fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
            close(_fd);
            throw std::runtime_error("the loopback listener could not listen");
        }
        _port = ntohs(addr.sin_port);
    }
    ~LoopbackListener() { close(_fd); }
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    int Fd() const { return _fd; }
    int Port() const { return _port; }

private:
    int _fd = -1;
    int _port = 0;
};

} // namespace Engine::Testing
