/*
 * Forward declarations that let headers name the transport's types without their definitions.
 */
#pragma once

namespace Engine {
struct CannedAnswer;
struct NetSettings;
class NetManager;
struct SocketOptions;
class SocketIo;
class Socket;
class SocketManager;
struct HttpRequest;
struct RequestHandle;
class WebRequest;
} // namespace Engine
