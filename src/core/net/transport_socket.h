#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace quillon {

enum class TransportKind { Client = 1, Server = 2 };
enum class TransportEvent { Message = 0, Accepted = 2, Closed = 4 };

// Called on the receive (or accept) thread: the connection's socket, the event and, for a
// message, the header and body in one buffer.
using TransportCallback =
    std::function<void(int socket, TransportEvent event, std::string_view message)>;

// One connection of an endpoint: the socket data is read from, and what to call with it.
struct TransportEntry {
  int owner = -1;  // the endpoint's own socket
  int data = -1;   // the socket read from; -1 for a listening entry
  TransportKind kind = TransportKind::Client;
  TransportCallback callback;
};

// A named table of connections, every operation under its lock.
class TransportTable {
 public:
  explicit TransportTable(std::string name)
      : name_(name.empty() ? "#TableInfo@Mgr#" : std::move(name)) {}
  const std::string& name() const { return name_; }
  void insert(int socket, TransportEntry entry);
  void remove(int socket);
  bool find(int socket, TransportEntry& entry) const;
  std::size_t count() const;
  // The data sockets of an endpoint's entries, each once, at most 64, starting after the given
  // socket and wrapping around, so that beyond 64 connections every one gets its turn.
  std::vector<int> dataSockets(int owner, int after = -1) const;
  std::vector<int> socketsOwnedBy(int owner) const;

 private:
  std::string name_;
  mutable std::mutex mutex_;
  std::map<int, TransportEntry> entries_;
};

// The transport's shared state, started once: the client and the server table.
class TransportNetwork {
 public:
  TransportNetwork();
  ~TransportNetwork();
  TransportNetwork(const TransportNetwork&) = delete;
  TransportNetwork& operator=(const TransportNetwork&) = delete;

  bool started() const { return started_; }
  TransportTable clients{"TRANSPORT_CLIENT_TABLE"};
  TransportTable servers{"TRANSPORT_SERVER_TABLE"};

 private:
  bool started_ = false;
};

// One endpoint of the framed transport (16-byte headers, see TransportFrame). A client
// connects to one server; a server listens and serves every connection it accepts. Each
// endpoint reads on its own thread and calls back with every whole message; a body over
// 64 KiB is refused and its connection closed.
class TransportSocket {
 public:
  explicit TransportSocket(TransportNetwork& network) : network_(network) {}
  ~TransportSocket() { close(); }
  TransportSocket(const TransportSocket&) = delete;
  TransportSocket& operator=(const TransportSocket&) = delete;

  // A server binds to the address and port (port 0: any free port, see port()).
  bool open(TransportKind kind, TransportCallback callback, const std::string& bindAddress = "",
            std::uint16_t port = 0);
  // Gives up after as long as a Windows connect waits, or at once when the flag is set.
  bool connect(const std::string& address, std::uint16_t port,
               const std::atomic<bool>* cancelled = nullptr);
  // Sends every byte on the endpoint's socket; -1 on an error, else the count.
  long send(std::string_view bytes) const;
  // Sends on one accepted connection of a server.
  static long SendTo(int socket, std::string_view bytes);
  // Closes the socket and waits for the endpoint's threads.
  void close();

  bool isOpen() const { return socket_ >= 0; }
  int socket() const { return socket_; }
  std::uint16_t port() const;

 private:
  TransportTable& table() {
    return kind_ == TransportKind::Client ? network_.clients : network_.servers;
  }
  void receiveLoop();
  void acceptLoop();
  void readMessage(int socket);
  void dropConnection(int socket);
  enum class ReadResult { Done, Closed, Failed };
  ReadResult readExactly(int socket, char* buffer, std::size_t length);

  TransportNetwork& network_;
  TransportKind kind_ = TransportKind::Client;
  TransportCallback callback_;
  int socket_ = -1;
  std::atomic<bool> closing_{false};
  std::thread receiver_;
  std::thread acceptor_;
};

}  // namespace quillon
