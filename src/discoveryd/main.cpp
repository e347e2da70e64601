// quillon-discoveryd: the discovery server the login asks for the database server's address.
// Listens on a range of ports, answers each hello with a fresh client id and each address
// request (code 14) with the configured address; drops anything else. SIGUSR1 prints a status
// line: open connections and what was answered so far.

#include <arpa/inet.h>

#include <CLI/CLI.hpp>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <iostream>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

#include "core/base/program_version.h"
#include "core/net/transport_frame.h"
#include "core/net/transport_socket.h"
#include "docs/command_docs.h"

namespace {

// Set only by the signal handlers below and polled by the loop in main every 50 ms, so each
// handler does nothing but a single atomic store.
std::atomic<bool> stopRequested{false};
std::atomic<bool> statusRequested{false};

void RequestStop(int /*signal*/) { stopRequested = true; }
void RequestStatus(int /*signal*/) { statusRequested = true; }

// A single instance serves every port: each endpoint's callback captures it by reference, so
// client ids and counts are shared across the whole range. The counters are atomic and log lines
// go out under a mutex, so calls from several endpoints neither lose counts nor interleave lines.
class DiscoveryServer {
 public:
  explicit DiscoveryServer(std::string address) : address_(std::move(address)) {}

  // Accepted events are only logged, and any other non-message event is ignored. A message's
  // command comes from its frame header, and its body starts after the header's kHeaderSize bytes.
  // A Hello is answered with the next id; a Request is answered only if it parses and carries
  // kAddressRequestCode. The reply echoes the client id and code together with the configured
  // address.
  void onFrame(int socket, quillon::TransportEvent event, std::string_view message) {
    using quillon::TransportFrame;
    if (event == quillon::TransportEvent::Accepted) {
      log("connection " + std::to_string(socket));
      return;
    }
    if (event != quillon::TransportEvent::Message) return;
    const std::string_view body = message.substr(TransportFrame::kHeaderSize);
    const auto command = TransportFrame::CommandOf(message);
    if (command == TransportFrame::Hello) {
      // Post-increment hands out 1, 2, 3 and so on in arrival order, whichever port the hello came
      // in on.
      const std::int32_t id = nextClientId_++;
      ++hellos_;
      TransportFrame reply{TransportFrame::HelloReply, quillon::HelloReplyBody({id, 0})};
      quillon::TransportSocket::SendTo(socket, reply.encode());
    } else if (command == TransportFrame::Request) {
      const auto request = quillon::ParseRequest(body);
      // A request that fails to parse or asks for another code gets no reply and is not counted.
      if (!request || request->code != quillon::kAddressRequestCode) return;
      TransportFrame reply{TransportFrame::RequestReply,
                           quillon::RequestBody(request->clientId, request->code, address_)};
      quillon::TransportSocket::SendTo(socket, reply.encode());
      ++addresses_;
      log("address sent to client " + std::to_string(request->clientId));
    }
  }

  // The caller works out the connection count, because the transport table it comes from also
  // holds the listening entries.
  void logStatus(std::size_t openConnections) {
    log("status: " + std::to_string(openConnections) + " open connections, " +
        std::to_string(hellos_) + " hellos answered, " + std::to_string(addresses_) +
        " addresses sent");
  }

 private:
  void log(const std::string& line) {
    std::lock_guard guard(logMutex_);
    std::cerr << "quillon-discoveryd: " << line << std::endl;
  }

  std::string address_;
  // Starts at 1, so no hello is answered with id 0.
  std::atomic<std::int32_t> nextClientId_{1};
  std::atomic<std::uint64_t> hellos_{0};
  std::atomic<std::uint64_t> addresses_{0};
  std::mutex logMutex_;
};

// "FIRST-LAST", two decimal numbers and nothing else.
bool ParsePortRange(std::string_view text, int& first, int& last) {
  // Splits at the first dash. Each side must be non-empty and fully consumed by from_chars:
  // "8387-8393" gives 8387 and 8393, while "80", "80-" and "80-9x" fail. The caller checks the
  // range itself.
  const std::size_t dash = text.find('-');
  if (dash == std::string_view::npos) return false;
  const auto number = [](std::string_view digits, int& value) {
    // from_chars accepts a leading minus for int, which is why the front character is tested
    // separately; "1--5" is rejected that way.
    const auto read = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return !digits.empty() && digits.front() != '-' && read.ec == std::errc() &&
           read.ptr == digits.data() + digits.size();
  };
  return number(text.substr(0, dash), first) && number(text.substr(dash + 1), last);
}

quillon::ManPageText ManPageText() {
  quillon::ManPageText text;
  text.version = quillon::ProgramVersion();
  text.date = quillon::ProgramReleaseDate();
  text.description =
      "quillon-discoveryd is the discovery server that Quillon's login asks for the address of "
      "the database server. It listens on each port of a range; it answers each hello with a "
      "fresh client id and each address request with the address given by --address, and "
      "drops anything else. It keeps no state beyond its counts and writes its log to "
      "standard error.\n\n"
      "SIGINT and SIGTERM stop it; SIGUSR1 logs a status line: open connections, hellos "
      "answered and addresses sent.\n\n"
      "The package installs the systemd unit quillon-discoveryd.service, which runs it as a "
      "dynamic user with the settings of /etc/quillon/discoveryd.conf. The unit is not enabled: "
      "set the address there, then run systemctl enable --now quillon-discoveryd.";
  // These match main's returns: 0 after a signal, 1 when a listen fails, 2 on each usage check.
  text.exitStatus = {{"0", "stopped by SIGINT or SIGTERM"},
                     {"1", "a port of the range could not be listened on"},
                     {"2",
                      "usage error: no --address, --bind not an IPv4 address, or --ports not "
                      "FIRST-LAST within 1-65535"}};
  text.files =
      "/etc/quillon/discoveryd.conf holds the address, bind address and ports of the packaged "
      "systemd unit quillon-discoveryd.service.";
  text.seeAlso = {{"quillon", "1"}, {"quillon-cli", "1"}, {"quillon.ini", "5"}, {"systemctl", "1"}};
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app("The discovery server of Quillon's login.", "quillon-discoveryd");
  std::string address;
  std::string bind = "127.0.0.1";
  std::string ports = "8387-8393";
  app.add_option("--address", address, "the database server's address to hand out")->required();
  app.add_option("--bind", bind, "the local IPv4 address to listen on")->capture_default_str();
  app.add_option("--ports", ports, "FIRST-LAST: the ports to listen on")->capture_default_str();
  app.set_version_flag("--version", "quillon-discoveryd " + quillon::ProgramVersion(),
                       "print the version");
  quillon::CommandDocs docs(app, ManPageText());
  try {
    app.parse(argc, argv);
  } catch (const CLI::RequiredError& error) {
    // The documentation flags need no address: they are read before the requirements.
    if (docs.printed(std::cout)) return 0;
    // app.exit prints the parser's message. Any nonzero code it returns becomes 2, so every usage
    // error shares one exit status.
    return app.exit(error) == 0 ? 0 : 2;
  } catch (const CLI::ParseError& error) {
    // Help and version end well; every usage error exits 2, as quillon-cli's do.
    return app.exit(error) == 0 ? 0 : 2;
  }
  // Also covers a normal parse in which --help-man or --help-completion was given with --address.
  if (docs.printed(std::cout)) return 0;

  // A setting left out of the unit's configuration arrives as an empty word.
  if (address.empty() || bind.empty()) {
    std::cerr << "quillon-discoveryd: --address and --bind need a value\n";
    return 2;
  }
  in_addr bindAddress{};
  if (inet_pton(AF_INET, bind.c_str(), &bindAddress) != 1) {
    std::cerr << "quillon-discoveryd: --bind takes an IPv4 address, not " << bind << "\n";
    return 2;
  }
  int first = 0;
  int last = 0;
  // Keeping first at 1 or more and last at 65535 or less makes the later cast to uint16_t exact. A
  // reversed range such as "9000-8000" is refused.
  if (!ParsePortRange(ports, first, last) || first < 1 || last < first || last > 65535) {
    std::cerr << "quillon-discoveryd: --ports takes FIRST-LAST\n";
    return 2;
  }
  // The handlers are installed only after every argument has passed, so a usage error exits before
  // any of them exist.
  std::signal(SIGINT, RequestStop);
  std::signal(SIGTERM, RequestStop);
  std::signal(SIGUSR1, RequestStatus);

  quillon::TransportNetwork network;
  DiscoveryServer server(address);
  // Owns every listening socket until shutdown; the first port that fails to open ends the program
  // with status 1.
  std::vector<std::unique_ptr<quillon::TransportSocket>> endpoints;
  for (int port = first; port <= last; ++port) {
    auto endpoint = std::make_unique<quillon::TransportSocket>(network);
    if (!endpoint->open(
            quillon::TransportKind::Server,
            [&server](int socket, quillon::TransportEvent event, std::string_view message) {
              server.onFrame(socket, event, message);
            },
            bind, static_cast<std::uint16_t>(port))) {
      std::cerr << "quillon-discoveryd: cannot listen on " << bind << ":" << port << ": "
                << std::strerror(errno) << "\n";
      return 1;
    }
    endpoints.push_back(std::move(endpoint));
  }
  std::cerr << "quillon-discoveryd: listening on " << bind << " ports " << first << "-" << last
            << std::endl;
  // The main thread only sleeps and polls the flags, while frames are handled through the
  // endpoints' callbacks. A stop or status request is noticed within about 50 ms.
  while (!stopRequested) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The server table holds a listening entry for each port besides the connections.
    if (statusRequested.exchange(false)) {
      // exchange(false) clears the request, so one SIGUSR1 gives one line. For example, ports
      // 8387-8393 make 7 listening entries; a table of 9 then reports 2 open connections.
      server.logStatus(network.servers.count() - endpoints.size());
    }
  }
  // Each endpoint is closed explicitly before the final log line and exit 0.
  for (auto& endpoint : endpoints) endpoint->close();
  std::cerr << "quillon-discoveryd: stopped" << std::endl;
  return 0;
}
