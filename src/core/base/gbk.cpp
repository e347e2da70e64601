#include "core/base/gbk.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace quillon {
namespace {

// One iconv handle per direction and thread: opening one costs far more than a conversion.
class Converter {
 public:
  // unit: the size of the source's code unit, skipped whole past a bad sequence.
  Converter(const char* to, const char* from, std::string_view replacement, std::size_t unit = 1)
      : handle_(iconv_open(to, from)),
        replacement_(replacement),
        fromUtf8_(std::string_view(from) == "UTF-8"),
        unit_(unit) {
    if (handle_ == reinterpret_cast<iconv_t>(-1)) {
      throw std::runtime_error(std::string("text conversion from ") + from + " to " + to +
                               " is not available on this system");
    }
  }
  ~Converter() { iconv_close(handle_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  std::string convert(std::string_view input) {
    bool lossy = false;
    return convert(input, lossy);
  }

  // `lossy` tells whether any sequence had to be replaced.
  std::string convert(std::string_view input, bool& lossy) {
    lossy = false;
    std::string output;
    output.resize(input.size() * 2 + 8);
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    std::size_t written = 0;
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    while (inLeft > 0) {
      char* out = output.data() + written;
      std::size_t outLeft = output.size() - written;
      const std::size_t result = iconv(handle_, &in, &inLeft, &out, &outLeft);
      written = output.size() - outLeft;
      if (result != static_cast<std::size_t>(-1)) break;
      if (errno == E2BIG) {
        output.resize(output.size() * 2);
      } else {
        // EILSEQ or EINVAL (a sequence cut short at the end): replace the character and go on.
        lossy = true;
        output.resize(std::max(output.size(), written + replacement_.size() + inLeft * 2 + 8));
        std::copy(replacement_.begin(), replacement_.end(),
                  output.begin() + static_cast<std::ptrdiff_t>(written));
        written += replacement_.size();
        const std::size_t skip = badSequenceLength(in, inLeft);
        in += skip;
        inLeft -= skip;
      }
    }
    output.resize(written);
    return output;
  }

 private:
  // A UTF-8 character that GBK cannot hold is skipped whole; a bad GBK byte alone.
  std::size_t badSequenceLength(const char* at, std::size_t left) const {
    std::size_t length = std::min(unit_, left);
    if (fromUtf8_) {
      while (length < left && (static_cast<unsigned char>(at[length]) & 0xC0) == 0x80) ++length;
    }
    return length;
  }

  iconv_t handle_;
  std::string_view replacement_;
  bool fromUtf8_;
  std::size_t unit_;
};

// Code page 936 where the C library knows it by that name, plain GBK elsewhere.
const char* GbkName() {
  static const char* name = [] {
    iconv_t probe = iconv_open("UTF-8", "CP936");
    if (probe == reinterpret_cast<iconv_t>(-1)) return "GBK";
    iconv_close(probe);
    return "CP936";
  }();
  return name;
}

}  // namespace

std::string ToGbk(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  thread_local Converter converter(GbkName(), "UTF-8", "?");
  return converter.convert(utf8);
}

std::string FromGbk(std::string_view gbk) {
  if (IsAscii(gbk)) return std::string(gbk);
  thread_local Converter converter("UTF-8", GbkName(), "\xEF\xBF\xBD");
  return converter.convert(gbk);
}

std::string FromGbk(std::string_view gbk, bool& lossy) {
  lossy = false;
  if (IsAscii(gbk)) return std::string(gbk);
  thread_local Converter converter("UTF-8", GbkName(), "\xEF\xBF\xBD");
  return converter.convert(gbk, lossy);
}

bool FitsGbk(std::string_view utf8) {
  if (IsAscii(utf8)) return true;
  thread_local Converter converter(GbkName(), "UTF-8", "?");
  bool lossy = false;
  converter.convert(utf8, lossy);
  return !lossy;
}

std::string FromUtf16Bytes(std::string_view bytes, bool bigEndian) {
  if (bigEndian) {
    thread_local Converter converter("UTF-8", "UTF-16BE", "\xEF\xBF\xBD", 2);
    return converter.convert(bytes);
  }
  thread_local Converter converter("UTF-8", "UTF-16LE", "\xEF\xBF\xBD", 2);
  return converter.convert(bytes);
}

std::u16string ToUtf16(std::string_view utf8) {
  std::u16string out;
  if (IsAscii(utf8)) {
    out.assign(utf8.begin(), utf8.end());
    return out;
  }
  thread_local Converter converter("UTF-16LE", "UTF-8", std::string_view("\xFD\xFF", 2));
  const std::string bytes = converter.convert(utf8);
  out.resize(bytes.size() / 2);
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                   static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
  }
  return out;
}

std::string FromUtf16(std::u16string_view utf16) {
  std::string bytes;
  bytes.reserve(utf16.size() * 2);
  bool ascii = true;
  for (const char16_t unit : utf16) {
    ascii = ascii && unit < 0x80;
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  if (ascii) return std::string(utf16.begin(), utf16.end());
  thread_local Converter converter("UTF-8", "UTF-16LE", "\xEF\xBF\xBD", 2);
  return converter.convert(bytes);
}

std::size_t GbkWidth(std::string_view utf8) {
  if (IsAscii(utf8)) return utf8.size();
  return ToGbk(utf8).size();
}

std::string PadRightGbk(std::string_view utf8, std::size_t width) {
  std::string padded(utf8);
  const std::size_t current = GbkWidth(utf8);
  if (current < width) padded.append(width - current, ' ');
  return padded;
}

}  // namespace quillon
