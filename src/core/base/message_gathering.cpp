#include "core/base/message_gathering.h"

#include <algorithm>
#include <iterator>

namespace quillon {

namespace {

// Each run of digits as '#', trimmed.
std::string Numberless(const std::string& text) {
  std::string kind;
  for (const char c : text) {
    const bool digit = c >= '0' && c <= '9';
    if (!digit) {
      kind += c;
    } else if (kind.empty() || kind.back() != '#') {
      kind += '#';
    }
  }
  const std::size_t first = kind.find_first_not_of(' ');
  const std::size_t last = kind.find_last_not_of(' ');
  return first == std::string::npos ? std::string() : kind.substr(first, last - first + 1);
}

bool Wordless(const std::string& kind) {
  return kind.find_first_not_of("#-+.,% ") == std::string::npos;
}

}  // namespace

std::string MessageKind(const std::string& text) {
  std::string cut = text;
  for (const std::string stop : {":", "：", "/", "\\", "\n", "\r"}) {
    const std::size_t at = cut.find(stop);
    if (at != std::string::npos) cut.resize(at);
  }
  // A code or a date before the colon says nothing of the kind: what follows it does.
  const std::string kind = Numberless(cut);
  return Wordless(kind) && cut.size() < text.size() ? Numberless(text) : kind;
}

bool MessageGathering::showNow(const std::string& text) {
  const std::string kind = MessageKind(text);
  const auto found = std::find_if(kinds_.begin(), kinds_.end(),
                                  [&](const Kind& known) { return known.kind == kind; });
  if (found == kinds_.end()) {
    kinds_.push_back({kind, {text}});
    return true;
  }
  found->texts.push_back(text);
  ++gatheredCount_;
  return false;
}

std::vector<MessageGathering::Kind> MessageGathering::gathered() const {
  std::vector<Kind> kinds;
  std::copy_if(kinds_.begin(), kinds_.end(), std::back_inserter(kinds),
               [](const Kind& kind) { return kind.texts.size() > 1; });
  return kinds;
}

std::string MessageGathering::summary() const {
  std::string text;
  for (const Kind& kind : gathered()) {
    if (!text.empty()) text += '\n';
    // A kind that is all numbers says too little: an example says more.
    const bool wordless = kind.kind.find_first_not_of("#-+.,% ") == std::string::npos;
    text += std::to_string(kind.texts.size()) +
            (wordless ? " 条, 如 " + kind.texts.front() : " 个" + kind.kind);
  }
  return text;
}

}  // namespace quillon
