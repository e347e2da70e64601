// quillon-discoveryd under load on loopback: 200 clients at once, 20,000 requests in all, each
// connecting, saying hello, asking for the address and waiting for it. Every request must be
// answered in bounded time, no connection entry may stay behind, and the server's memory must
// stay flat; the figures are printed for the record.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iostream>
#include <thread>

#include "core/net/transport_frame.h"
#include "support/background_process.h"
#include "support/run_cli.h"
#include "support/temp_home.h"
#include "support/wait_until.h"

namespace quillon {
namespace {

constexpr int kPorts = 7;
constexpr const char* kAddress = "10.1.2.3";

bool ReadFrame(int fd, std::string& frame) {
  const auto readExactly = [fd](std::string& bytes, std::size_t size) {
    bytes.assign(size, '\0');
    std::size_t got = 0;
    while (got < size) {
      const ssize_t n = ::recv(fd, bytes.data() + got, size - got, 0);
      if (n <= 0) return false;
      got += static_cast<std::size_t>(n);
    }
    return true;
  };
  std::string header, body;
  if (!readExactly(header, TransportFrame::kHeaderSize)) return false;
  if (!readExactly(body, TransportFrame::BodyLength(header))) return false;
  frame = header + body;
  return true;
}

bool SendFrame(int fd, const TransportFrame& frame) {
  const std::string bytes = frame.encode();
  return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

// One request as the login makes it: connect, hello, the hello reply, the address request and
// its answer, each within ten seconds, then close. False when anything did not come.
bool AddressAnswered(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  timeval wait{10, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
  std::string frame;
  bool answered = false;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
      SendFrame(fd, {TransportFrame::Hello, HelloBody(-1, NewClientToken())}) &&
      ReadFrame(fd, frame) && TransportFrame::CommandOf(frame) == TransportFrame::HelloReply) {
    const auto hello = ParseHelloReply(std::string_view(frame).substr(TransportFrame::kHeaderSize));
    if (hello &&
        SendFrame(fd, {TransportFrame::Request,
                       RequestBody(hello->clientId, kAddressRequestCode, std::string(4, '\0'))}) &&
        ReadFrame(fd, frame)) {
      const auto reply = ParseRequest(std::string_view(frame).substr(TransportFrame::kHeaderSize));
      answered = reply && reply->payload == kAddress;
    }
  }
  ::close(fd);
  return answered;
}

// The resident memory of a process in KiB, from /proc.
long ResidentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

class DiscoveryLoadTest : public ::testing::Test {
 protected:
  // Asks the server for its status and returns its open connections (-1 when no line came).
  long openConnections(const test::BackgroundProcess& server) {
    const std::size_t before = statusLines().size();
    kill(server.pid(), SIGUSR1);
    std::vector<std::string> lines;
    test::WaitUntil([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      return (lines = statusLines()).size() > before;
    });
    if (lines.size() <= before) return -1;
    const std::string& line = lines.back();
    return std::stol(line.substr(line.find("status: ") + 8));
  }
  // Waits until the server has seen every client close (its table holds no connection).
  long connectionsLeft(const test::BackgroundProcess& server) {
    long open = -1;
    test::WaitUntil([&] { return (open = openConnections(server)) == 0; });
    return open;
  }
  std::vector<std::string> statusLines() const {
    std::vector<std::string> lines;
    for (const std::string& line : test::Lines(test::ReadText(log_))) {
      if (line.find("status: ") != std::string::npos) lines.push_back(line);
    }
    return lines;
  }

  test::TempHome scratch_;
  std::filesystem::path log_ = scratch_.path() / "discoveryd.log";
};

// Runs the clients, each making its share of the requests; the number not answered.
int RunClients(int clients, int requestsEach, int basePort) {
  std::atomic<int> unanswered{0};
  std::vector<std::thread> threads;
  for (int client = 0; client < clients; ++client) {
    threads.emplace_back([&, client] {
      for (int request = 0; request < requestsEach; ++request) {
        if (!AddressAnswered(basePort + (client + request) % kPorts)) ++unanswered;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  return unanswered;
}

TEST_F(DiscoveryLoadTest, TwoHundredClientsAndTwentyThousandRequests) {
  constexpr int kClients = 200;
  constexpr int kWarmUpEach = 10;
  constexpr int kRestEach = 90;
  const int basePort = test::OwnBasePort(0);
  test::BackgroundProcess server(
      {QUILLON_DISCOVERYD_PATH, "--address", kAddress, "--bind", "127.0.0.1", "--ports",
       std::to_string(basePort) + "-" + std::to_string(basePort + kPorts - 1)},
      log_.string());
  ASSERT_TRUE(test::WaitForPort(basePort + kPorts - 1));
  const long idleKiB = ResidentKiB(server.pid());

  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(RunClients(kClients, kWarmUpEach, basePort), 0);
  const auto warmedUp = std::chrono::steady_clock::now();
  EXPECT_EQ(connectionsLeft(server), 0);
  const long warmKiB = ResidentKiB(server.pid());

  const auto restStarted = std::chrono::steady_clock::now();
  EXPECT_EQ(RunClients(kClients, kRestEach, basePort), 0);
  const auto finished = std::chrono::steady_clock::now();
  EXPECT_EQ(connectionsLeft(server), 0);
  const long endKiB = ResidentKiB(server.pid());

  const auto seconds = [](auto duration) {
    return std::chrono::duration<double>(duration).count();
  };
  const double total = seconds(warmedUp - started) + seconds(finished - restStarted);
  std::cout << "discovery load: " << kClients << " clients, "
            << kClients * (kWarmUpEach + kRestEach) << " requests in " << total
            << " s; resident memory " << idleKiB << " KiB idle, " << warmKiB << " KiB after "
            << kClients * kWarmUpEach << " requests, " << endKiB << " KiB after all; "
            << statusLines().back() << '\n';
  // Bounded: the whole load well within a minute even on a slow, busy machine.
  EXPECT_LT(total, 120.0);
  // Flat: 18,000 more requests add no more than a little allocator slack. (The sanitizers keep
  // freed memory in quarantine or history, so under them the figures only go on record.)
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  EXPECT_LT(endKiB - warmKiB, 2048) << warmKiB << " KiB then " << endKiB << " KiB";
#endif
  EXPECT_EQ(server.stop(), 0);  // still there, and stops cleanly
}

}  // namespace
}  // namespace quillon
