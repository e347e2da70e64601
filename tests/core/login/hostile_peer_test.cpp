// The discovery client against a peer that misbehaves: oversized, split, truncated and garbage
// frames, silence, and a close at every step of the exchange. The attempt neither hangs past its
// stated waits nor crashes, and says what happened.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "core/base/little_endian.h"
#include "core/home/quillon_ini.h"
#include "core/login/server_locator.h"
#include "core/net/transport_frame.h"
#include "core/net/transport_socket.h"
#include "support/temp_home.h"

namespace quillon {
namespace {

// The peer's side of one connection.
class PeerConnection {
 public:
  // Does not own the descriptor: HostilePeer::serve closes it once the behaviour returns.
  explicit PeerConnection(int fd) : fd_(fd) {}

  // The next whole frame from the client ("" when it closed or sent nothing in two seconds).
  std::string readFrame() {
    // The body length comes from the header through TransportFrame::BodyLength; if only the body
    // read fails, the header alone comes back.
    std::string header = readExactly(TransportFrame::kHeaderSize);
    if (header.empty()) return "";
    return header + readExactly(TransportFrame::BodyLength(header));
  }
  void send(std::string_view bytes, std::size_t piece = 0) {
    // piece 0 sends everything in one call.
    if (piece == 0) piece = bytes.size();
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
      const std::string_view part = bytes.substr(at, piece);
      // MSG_NOSIGNAL keeps a client that has already closed from raising SIGPIPE in the test; the
      // first failed send ends the whole send.
      if (::send(fd_, part.data(), part.size(), MSG_NOSIGNAL) < 0) return;
      // Now and then a pause, so that the pieces arrive apart.
      if (piece < bytes.size() && at / piece % 16 == 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(300));
      }
    }
  }
  // Holds the connection open until the client closes it or the peer stops.
  void holdOpen(const std::atomic<bool>& stopping) {
    char byte;
    while (!stopping) {
      pollfd wait{fd_, POLLIN, 0};
      // Polls of 20 ms keep stopping checked often; bytes the client sends are read and dropped,
      // and a recv of 0 or less means the client closed.
      if (::poll(&wait, 1, 20) > 0 && ::recv(fd_, &byte, 1, 0) <= 0) return;
    }
  }

 private:
  std::string readExactly(std::size_t size) {
    std::string bytes(size, '\0');
    std::size_t got = 0;
    while (got < size) {
      pollfd wait{fd_, POLLIN, 0};
      // Each wait lasts up to 2 s; on a timeout or a close the bytes gathered so far are dropped.
      if (::poll(&wait, 1, 2000) <= 0) return "";
      const ssize_t n = ::recv(fd_, bytes.data() + got, size - got, 0);
      if (n <= 0) return "";
      got += static_cast<std::size_t>(n);
    }
    return bytes;
  }

  int fd_;
};

using Behaviour = std::function<void(PeerConnection&, const std::atomic<bool>& stopping)>;

// A discovery server on a loopback port that treats every connection the same way.
class HostilePeer {
 public:
  explicit HostilePeer(Behaviour behaviour) : behaviour_(std::move(behaviour)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The zeroed address leaves port 0, so bind takes a free loopback port, which getsockname
    // reads back below.
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    ::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::listen(listener_, 8);
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // The thread starts only after listener_ and port_ are set, since serve reads listener_.
    thread_ = std::thread([this] { serve(); });
  }
  ~HostilePeer() {
    // The destructor returns only when the running behaviour returns, so behaviours that wait must
    // watch stopping.
    stopping_ = true;
    thread_.join();
    ::close(listener_);
  }
  // The thread holds this, so the object must stay where it was built.
  HostilePeer(const HostilePeer&) = delete;
  HostilePeer& operator=(const HostilePeer&) = delete;

  int port() const { return port_; }

 private:
  // Connections are served one at a time on this thread; closing fd after the behaviour is the
  // close the client meets in the "closes" cases.
  void serve() {
    while (!stopping_) {
      pollfd wait{listener_, POLLIN, 0};
      if (::poll(&wait, 1, 20) <= 0) continue;
      const int fd = ::accept(listener_, nullptr, nullptr);
      if (fd < 0) continue;
      PeerConnection connection(fd);
      behaviour_(connection, stopping_);
      ::close(fd);
    }
  }

  Behaviour behaviour_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

std::string HelloReplyFrame(std::uint8_t result = 0) {
  // A result of 0 accepts the client; the refusing case passes 1.
  return TransportFrame{TransportFrame::HelloReply, HelloReplyBody({7, result})}.encode();
}

std::string AddressReplyFrame(std::string_view address) {
  return TransportFrame{TransportFrame::RequestReply, RequestBody(7, kAddressRequestCode, address)}
      .encode();
}

// The exchange up to the point where the peer misbehaves.
void AnswerHello(PeerConnection& peer) {
  // The client's hello is read only to keep the exchange in step; its content is not checked.
  peer.readFrame();
  peer.send(HelloReplyFrame());
}

// With an empty failure, find("") matches at 0, so in the successful cases only the emptiness
// check in the test decides.
struct Case {
  const char* name;
  Behaviour behaviour;
  const char* address;  // what the attempt finds ("" for nothing)
  const char* failure;  // a part of what it says then
};

std::vector<Case> Cases() {
  const auto hold = [](PeerConnection& peer, const std::atomic<bool>& stopping) {
    peer.holdOpen(stopping);
  };
  return {
      {"closes at once", [](PeerConnection&, const std::atomic<bool>&) {}, "",
       "closed the connection"},
      {"closes after the hello",
       [](PeerConnection& peer, const std::atomic<bool>&) { peer.readFrame(); }, "",
       "closed the connection"},
      {"closes after its hello reply",
       [](PeerConnection& peer, const std::atomic<bool>&) { AnswerHello(peer); }, "",
       "closed the connection"},
      {"closes after the request",
       [](PeerConnection& peer, const std::atomic<bool>&) {
         AnswerHello(peer);
         peer.readFrame();
       },
       "", "closed the connection"},
      {"closes in the middle of its answer",
       [](PeerConnection& peer, const std::atomic<bool>&) {
         AnswerHello(peer);
         peer.readFrame();
         const std::string reply = AddressReplyFrame("10.0.0.7");
         peer.send(reply.substr(0, reply.size() / 2));
       },
       "", "closed the connection"},
      {"never answers", hold, "", "no answer from the discovery server within 500 ms"},
      {"answers the hello only",
       [=](PeerConnection& peer, const std::atomic<bool>& stopping) {
         AnswerHello(peer);
         hold(peer, stopping);
       },
       "", "no answer from the discovery server within 300 ms"},
      {"announces an oversized body",
       [=](PeerConnection& peer, const std::atomic<bool>& stopping) {
         AnswerHello(peer);
         // Takes the header of a real reply, writes 64 MiB as a little-endian 32-bit value at byte
         // 8, then sends only 100000 bytes after it; the client is expected to close.
         std::string header = AddressReplyFrame("").substr(0, TransportFrame::kHeaderSize);
         PutUInt32LE(header.data() + 8, 64 * 1024 * 1024);
         peer.send(header + std::string(100000, 'x'));
         hold(peer, stopping);
       },
       "", "closed the connection"},
      {"sends a truncated frame and waits",
       [=](PeerConnection& peer, const std::atomic<bool>& stopping) {
         AnswerHello(peer);
         // The first 40 bytes of a valid reply, then silence: the client must give up within its
         // own wait.
         peer.send(AddressReplyFrame("10.0.0.7").substr(0, 40));
         hold(peer, stopping);
       },
       "", "no answer"},
      {"sends garbage",
       [=](PeerConnection& peer, const std::atomic<bool>& stopping) {
         std::string garbage;
         // A fixed byte sequence built from the loop index, the same on every run.
         for (int i = 0; i < 20000; ++i) garbage += static_cast<char>(i * 7919 % 251);
         peer.send(garbage);
         hold(peer, stopping);
       },
       "", "no answer"},
      {"refuses the client",
       [](PeerConnection& peer, const std::atomic<bool>&) {
         peer.readFrame();
         peer.send(HelloReplyFrame(1));
       },
       "", "refused"},
      {"answers without an address",
       [](PeerConnection& peer, const std::atomic<bool>&) {
         AnswerHello(peer);
         peer.readFrame();
         // A host name in place of a dotted address makes the client report that the answer holds
         // no address.
         peer.send(AddressReplyFrame("localhost"));
       },
       "", "holds no address"},
      {"answers in one-byte pieces",
       [](PeerConnection& peer, const std::atomic<bool>&) {
         peer.readFrame();
         peer.send(HelloReplyFrame(), 1);
         peer.readFrame();
         peer.send(AddressReplyFrame("10.0.0.7"), 1);
       },
       "10.0.0.7", ""},
      {"answers both frames in one piece",
       [](PeerConnection& peer, const std::atomic<bool>&) {
         peer.readFrame();
         // Both replies arrive before the client's request; the request is then read, so the
         // connection stays up until the client has sent it.
         peer.send(HelloReplyFrame() + AddressReplyFrame("10.0.0.7"));
         peer.readFrame();
       },
       "10.0.0.7", ""},
  };
}

TEST(HostilePeer, TheAttemptEndsInItsWaitsAndSaysWhatHappened) {
  for (const Case& test : Cases()) {
    SCOPED_TRACE(test.name);
    HostilePeer peer(test.behaviour);
    test::TempHome home;
    QuillonIni ini;
    ini.discoveryHost = "127.0.0.1";
    ini.discoveryBasePort = peer.port();
    ini.discoveryPorts = 1;
    ini.webHost1 = ini.webHost2 = "";
    // Stated waits of 200 ms for the hello reply and 300 ms for the address.
    ini.helloPollMs = 10;
    ini.helloPolls = 20;
    ini.replyPauseMs = 50;
    ini.replyLooks = 6;
    TransportNetwork network;
    // A single port from the base, so every attempt reaches this peer.
    PortRotation ports(ini.discoveryBasePort, ini.discoveryPorts);
    ServerLocator locator(network, ini, home.path(), home.path(), ports);
    const auto started = std::chrono::steady_clock::now();
    const std::string address = locator.attempt();
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(address, test.address);
    EXPECT_NE(locator.failure().find(test.failure), std::string::npos) << locator.failure();
    // A found address and a failure text never come together.
    EXPECT_EQ(locator.failure().empty(), *test.address != '\0');
    // 2000 ms is the 500 ms of stated waits plus 1500 ms of margin.
    EXPECT_LT(took, std::chrono::milliseconds(500 + 1500));
  }
}

}  // namespace
}  // namespace quillon
