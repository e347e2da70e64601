#include "core/net/transport_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>

#include "core/net/transport_frame.h"

namespace quillon {
namespace {

constexpr int kPartialReceiveLimit = 201;
constexpr auto kPartialReceivePause = std::chrono::milliseconds(50);
constexpr auto kReceiveCycle = std::chrono::milliseconds(20);
constexpr int kReadinessWaitMs = 100;
constexpr std::size_t kMaxWatched = 64;
constexpr auto kConnectLimit = std::chrono::seconds(21);

void SetOptions(int socket) {
  const linger off{0, 0};
  setsockopt(socket, SOL_SOCKET, SO_LINGER, &off, sizeof off);
  const int on = 1;
  setsockopt(socket, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
  setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// A connection under way, looked at in short slices so that a cancel ends it at once.
bool WaitForConnection(int socket, const std::atomic<bool>* cancelled) {
  const auto deadline = std::chrono::steady_clock::now() + kConnectLimit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (cancelled != nullptr && *cancelled) return false;
    pollfd watched{socket, POLLOUT, 0};
    const int ready = poll(&watched, 1, kReadinessWaitMs);
    if (ready < 0 && errno != EINTR) return false;
    if (ready > 0) {
      int error = 0;
      socklen_t length = sizeof error;
      return getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
  }
  return false;
}

}  // namespace

void TransportTable::insert(int socket, TransportEntry entry) {
  std::lock_guard guard(mutex_);
  entries_[socket] = std::move(entry);
}

void TransportTable::remove(int socket) {
  std::lock_guard guard(mutex_);
  entries_.erase(socket);
}

bool TransportTable::find(int socket, TransportEntry& entry) const {
  std::lock_guard guard(mutex_);
  const auto found = entries_.find(socket);
  if (found == entries_.end()) return false;
  entry = found->second;
  return true;
}

std::size_t TransportTable::count() const {
  std::lock_guard guard(mutex_);
  return entries_.size();
}

std::vector<int> TransportTable::dataSockets(int owner, int after) const {
  std::lock_guard guard(mutex_);
  std::vector<int> sockets;
  const auto take = [&](auto from, auto to) {
    for (auto entry = from; entry != to && sockets.size() < kMaxWatched; ++entry) {
      if (entry->second.owner == owner && entry->second.data >= 0) {
        sockets.push_back(entry->second.data);
      }
    }
  };
  const auto start = entries_.upper_bound(after);
  take(start, entries_.end());
  take(entries_.begin(), start);
  return sockets;
}

std::vector<int> TransportTable::socketsOwnedBy(int owner) const {
  std::lock_guard guard(mutex_);
  std::vector<int> sockets;
  for (const auto& [socket, entry] : entries_) {
    if (entry.owner == owner) sockets.push_back(socket);
  }
  return sockets;
}

TransportNetwork::TransportNetwork() {
  // A peer that goes away must not end the program when we write to it.
  std::signal(SIGPIPE, SIG_IGN);
  started_ = true;
}

TransportNetwork::~TransportNetwork() = default;

bool TransportSocket::open(TransportKind kind, TransportCallback callback,
                           const std::string& bindAddress, std::uint16_t port) {
  close();
  closing_ = false;
  kind_ = kind;
  callback_ = std::move(callback);
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  SetOptions(fd);
  if (kind == TransportKind::Server) {
    const int reuse = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    if (!bindAddress.empty() && inet_pton(AF_INET, bindAddress.c_str(), &address.sin_addr) != 1) {
      ::close(fd);
      return false;
    }
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, 5) != 0) {
      const int reason = errno;  // kept for the caller's message
      ::close(fd);
      errno = reason;
      return false;
    }
  }
  socket_ = fd;
  // A client is watched once it is connected: an unconnected socket reads as closed.
  if (kind == TransportKind::Server) table().insert(fd, {fd, -1, kind, callback_});
  if (kind == TransportKind::Server) acceptor_ = std::thread(&TransportSocket::acceptLoop, this);
  receiver_ = std::thread(&TransportSocket::receiveLoop, this);
  return true;
}

bool TransportSocket::connect(const std::string& address, std::uint16_t port,
                              const std::atomic<bool>* cancelled) {
  if (socket_ < 0) return false;
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_port = htons(port);
  if (inet_pton(AF_INET, address.c_str(), &target.sin_addr) != 1) return false;
  const int flags = fcntl(socket_, F_GETFL, 0);
  fcntl(socket_, F_SETFL, flags | O_NONBLOCK);
  bool connected =
      ::connect(socket_, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0;
  if (!connected && errno == EINPROGRESS) connected = WaitForConnection(socket_, cancelled);
  fcntl(socket_, F_SETFL, flags);
  if (!connected) return false;
  table().insert(socket_, {socket_, socket_, kind_, callback_});
  return true;
}

long TransportSocket::SendTo(int socket, std::string_view bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t result = ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (result < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    sent += static_cast<std::size_t>(result);
  }
  return static_cast<long>(sent);
}

long TransportSocket::send(std::string_view bytes) const {
  return socket_ < 0 ? -1 : SendTo(socket_, bytes);
}

std::uint16_t TransportSocket::port() const {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (socket_ < 0 || getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    return 0;
  return ntohs(address.sin_port);
}

void TransportSocket::close() {
  if (socket_ < 0) return;
  closing_ = true;
  ::shutdown(socket_, SHUT_RDWR);  // wakes a waiting accept or receive
  if (acceptor_.joinable()) acceptor_.join();
  if (receiver_.joinable()) receiver_.join();
  // Each entry leaves the table before its socket is closed: the number may be reused at once.
  for (const int socket : table().socketsOwnedBy(socket_)) {
    TransportEntry entry;
    const bool found = table().find(socket, entry);
    table().remove(socket);
    if (found && entry.data >= 0 && entry.data != socket_) ::close(entry.data);
  }
  ::close(socket_);
  socket_ = -1;
}

void TransportSocket::acceptLoop() {
  while (!closing_) {
    const int accepted = ::accept(socket_, nullptr, nullptr);
    if (accepted < 0) {
      if (errno == EINTR) continue;
      return;
    }
    SetOptions(accepted);
    table().insert(accepted, {socket_, accepted, TransportKind::Server, callback_});
    callback_(accepted, TransportEvent::Accepted, {});
  }
}

void TransportSocket::receiveLoop() {
  int lastWatched = -1;
  while (!closing_) {
    std::this_thread::sleep_for(kReceiveCycle);
    const std::vector<int> sockets = table().dataSockets(socket_, lastWatched);
    if (sockets.empty()) continue;
    lastWatched = sockets.back();
    std::vector<pollfd> watched;
    watched.reserve(sockets.size());
    for (const int socket : sockets) watched.push_back({socket, POLLIN, 0});
    if (poll(watched.data(), watched.size(), kReadinessWaitMs) <= 0) continue;
    for (const pollfd& entry : watched) {
      if (closing_) return;
      if (entry.revents & (POLLIN | POLLHUP | POLLERR)) readMessage(entry.fd);
    }
  }
}

void TransportSocket::dropConnection(int socket) {
  // Out of the table first: once closed, the number can come back with the next accepted
  // connection, whose new entry must not be the one removed.
  table().remove(socket);
  if (socket != socket_) ::close(socket);
  callback_(socket, TransportEvent::Closed, {});
}

TransportSocket::ReadResult TransportSocket::readExactly(int socket, char* buffer,
                                                         std::size_t length) {
  std::size_t got = 0;
  int partials = 0;
  while (got < length) {
    const ssize_t result = ::recv(socket, buffer + got, length - got, 0);
    if (result == 0) return ReadResult::Closed;
    if (result < 0) {
      if (errno == EINTR) continue;
      return closing_ ? ReadResult::Failed : ReadResult::Closed;
    }
    got += static_cast<std::size_t>(result);
    if (got < length) {
      // A message cut into pieces: wait for the rest, but not for ever.
      if (++partials > kPartialReceiveLimit || closing_) return ReadResult::Failed;
      std::this_thread::sleep_for(kPartialReceivePause);
    }
  }
  return ReadResult::Done;
}

void TransportSocket::readMessage(int socket) {
  std::string message(TransportFrame::kHeaderSize, '\0');
  ReadResult result = readExactly(socket, message.data(), message.size());
  if (result == ReadResult::Done) {
    const std::uint32_t length = TransportFrame::BodyLength(message);
    if (length > TransportFrame::kMaxBody) {
      result = ReadResult::Closed;  // refused: the connection goes
    } else if (length > 0) {
      message.resize(TransportFrame::kHeaderSize + length);
      result = readExactly(socket, message.data() + TransportFrame::kHeaderSize, length);
      if (result == ReadResult::Done) callback_(socket, TransportEvent::Message, message);
    } else {
      // A wrong magic or an empty body: the frame is dropped. Its body, if any, is not known,
      // so nothing more is read for it.
    }
  }
  if (result == ReadResult::Closed && !closing_) dropConnection(socket);
}

}  // namespace quillon
