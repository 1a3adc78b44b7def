#pragma once
// A loopback port kept for one test: bound (with SO_REUSEPORT) but not listening, so a connection to
// it is refused at once, no other program can be given it meanwhile, and a game server of the test
// can still listen on it (the HTTP server binds with SO_REUSEPORT as well). Picking a free port and
// binding it later instead leaves a moment in which another test can take it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace testing_support {

class ReservedPort {
 public:
  // With `port` 0 the kernel picks a free one; otherwise that port is kept (one a server of the test
  // listens on already, so that it stays ours while the server is down).
  explicit ReservedPort(int port = 0) {
    socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    ::setsockopt(socket_, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
      if (socket_ >= 0) ::close(socket_);
      throw std::runtime_error("cannot reserve a loopback port");
    }
    port_ = ntohs(address.sin_port);
  }
  ~ReservedPort() { ::close(socket_); }
  ReservedPort(const ReservedPort&) = delete;
  ReservedPort& operator=(const ReservedPort&) = delete;

  int Port() const { return port_; }

 private:
  int socket_ = -1;
  int port_ = 0;
};

}  // namespace testing_support
