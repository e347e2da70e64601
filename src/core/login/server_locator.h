#pragma once

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>

#include "core/home/home_folder.h"
#include "core/net/transport_socket.h"

namespace quillon {

// The discovery ports in turn: the first request starts at the current second modulo the
// number of ports, then each request takes the next port, wrapping to the first.
class PortRotation {
 public:
  PortRotation(int basePort, int ports) : basePort_(basePort), ports_(ports > 0 ? ports : 1) {}
  int next(int currentSecond);
  int next();  // with the local clock's second

 private:
  int basePort_;
  int ports_;
  int counter_ = -1;
};

enum class AddressDownload {
  Written,  // the body replaced the file
  NoBody,   // an answer without a usable body (an error page, nothing): the file keeps its list
  Failed,   // no answer at all (not plain HTTP, no connection, no name, a time-out, cancelled)
};

// Downloads a web host's "/download/ip.txt" (plain HTTP, 5 seconds to connect, no redirects)
// into the file; a set cancel flag stops the transfer.
AddressDownload DownloadAddressList(const std::string& webHost, const std::filesystem::path& file,
                                    const std::atomic<bool>& cancelled);

// Finds the database server's address through the discovery server: reached by its host name,
// else by the address lists of the two web hosts. One attempt() connects, says hello, asks for
// the address (request code 14) and waits for the answer; an address is kept only when it holds
// a ".", and then is written to the home folder's address file.
class ServerLocator {
 public:
  // A set cancel flag ends an attempt at its next look, wait or transfer.
  ServerLocator(TransportNetwork& network, const QuillonIni& ini, std::filesystem::path home,
                std::filesystem::path tempFolder, PortRotation& ports,
                const std::atomic<bool>& cancelled = kNeverCancelled);
  ~ServerLocator();

  std::string attempt();
  // Why the last attempt found no address, for the user ("" after a success).
  const std::string& failure() const { return failure_; }

  static const std::atomic<bool> kNeverCancelled;

 private:
  bool connectToDiscovery();
  bool connectTo(const std::string& address);
  void onFrame(int socket, TransportEvent event, std::string_view message);
  void closeEndpoint();
  void fail(const std::string& reason);
  void pause(int milliseconds) const;

  TransportNetwork& network_;
  const QuillonIni& ini_;
  std::filesystem::path home_;
  std::filesystem::path tempFolder_;
  PortRotation& ports_;
  const std::atomic<bool>& cancelled_;
  std::unique_ptr<TransportSocket> endpoint_;
  std::atomic<std::int32_t> clientId_{-1};
  std::atomic<bool> replyArrived_{false};
  std::atomic<bool> closeRequested_{false};
  std::atomic<bool> refused_{false};
  std::string failure_;
  std::mutex replyMutex_;
  std::string replyText_;
};

}  // namespace quillon
