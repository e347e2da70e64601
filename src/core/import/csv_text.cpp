#include "core/import/csv_text.h"

#include <algorithm>

#include "core/base/gbk.h"

namespace quillon {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The length of the well-formed UTF-8 character at `at` (lead byte, its continuation bytes, no
// overlong forms, no surrogates, nothing past U+10FFFF); 0 when the bytes there are not one.
std::size_t Utf8Length(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
  const unsigned char c = byte(0);
  if (c < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;  // the second byte's range
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (at + length > text.size() || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if ((byte(k) & 0xC0) != 0x80) return 0;
  }
  return length;
}

// How well bytes read as UTF-8: the characters beyond ASCII that are well formed, and the
// bytes that are not part of one.
struct Utf8Tally {
  std::size_t wellFormed = 0;
  std::size_t badBytes = 0;
};
Utf8Tally TallyUtf8(std::string_view text) {
  Utf8Tally tally;
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const std::size_t length = Utf8Length(text, i);
    if (length == 0) {
      ++tally.badBytes;
      ++i;
    } else {
      ++tally.wellFormed;
      i += length;
    }
  }
  return tally;
}

// The line (from 1) of an offset of a text, found as the text is walked forward.
class LineCounter {
 public:
  explicit LineCounter(std::string_view text) : text_(text) {}
  int lineAt(std::size_t offset) {
    for (; scanned_ < offset && scanned_ < text_.size(); ++scanned_) {
      if (text_[scanned_] == '\n') ++line_;
    }
    return line_;
  }

 private:
  std::string_view text_;
  std::size_t scanned_ = 0;
  int line_ = 1;
};

void AddLine(std::vector<int>& lines, int line) {
  if (lines.empty() || lines.back() != line) lines.push_back(line);
}

// UTF-8 with each byte that is not part of a character replaced, its line named; the tally of
// the same bytes says whether there is any such byte.
DecodedText ReadUtf8(std::string_view bytes, const Utf8Tally& tally) {
  DecodedText decoded;
  if (tally.badBytes == 0) {
    decoded.text = std::string(bytes);
    return decoded;
  }
  LineCounter lines(bytes);
  decoded.text.reserve(bytes.size() + 16);
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t length = Utf8Length(bytes, i);
    if (length == 0) {
      decoded.text += kReplacement;
      AddLine(decoded.badLines, lines.lineAt(i));
      ++i;
    } else {
      decoded.text.append(bytes.substr(i, length));
      i += length;
    }
  }
  return decoded;
}

// GBK, each line holding a byte sequence GBK does not have named. A line end is never part of
// a GBK character, so the lines can be read one by one.
DecodedText ReadGbk(std::string_view bytes) {
  DecodedText decoded;
  bool lossy = false;
  decoded.encoding = "GBK";
  decoded.text = FromGbk(bytes, lossy);
  if (!lossy) return decoded;
  int line = 1;
  for (std::size_t start = 0; start <= bytes.size(); ++line) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    FromGbk(bytes.substr(start, end - start), lossy);
    if (lossy) decoded.badLines.push_back(line);
    start = end + 1;
  }
  return decoded;
}

// Text of two bytes a character without a byte order mark shows as many zero bytes.
bool LooksLikeUtf16(std::string_view bytes) {
  const std::string_view start = bytes.substr(0, 1024);
  const auto zeros = static_cast<std::size_t>(std::count(start.begin(), start.end(), '\0'));
  return start.size() >= 4 && zeros * 4 >= start.size();
}

std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// The separator is a tab when the first line holds one outside quotes, else a comma.
char SeparatorOf(std::string_view text) {
  bool quoted = false;
  for (const char c : text) {
    if (c == '"') quoted = !quoted;
    if (c == '\n' && !quoted) break;
    if (c == '\t' && !quoted) return '\t';
  }
  return ',';
}

}  // namespace

bool ParseTextEncoding(std::string_view name, TextEncoding& encoding) {
  if (name.empty()) {
    encoding = TextEncoding::Detect;
  } else if (name == "utf-8" || name == "utf8" || name == "UTF-8") {
    encoding = TextEncoding::Utf8;
  } else if (name == "gbk" || name == "GBK" || name == "gb2312" || name == "cp936") {
    encoding = TextEncoding::Gbk;
  } else {
    return false;
  }
  return true;
}

DecodedText DecodeText(std::string_view bytes, TextEncoding encoding) {
  const std::string_view head = bytes.substr(0, 2);
  if (head == "\xFF\xFE" || head == "\xFE\xFF") {
    return {FromUtf16Bytes(bytes.substr(2), head == "\xFE\xFF"), {}, {}, "UTF-16"};
  }
  if (LooksLikeUtf16(bytes)) {
    return {{}, {}, "文件像是没有字节顺序标记的 UTF-16 文字: 请存为 UTF-8 或 GBK"};
  }
  const bool marked = bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark;
  if (marked) bytes.remove_prefix(kByteOrderMark.size());
  if (encoding == TextEncoding::Utf8 || marked) return ReadUtf8(bytes, TallyUtf8(bytes));
  if (encoding == TextEncoding::Gbk) return ReadGbk(bytes);
  // A few bad bytes among many good characters are a UTF-8 file's faults; GBK text reads as
  // UTF-8 hardly ever and fails at nearly every character. A file that reads as neither is
  // taken as the one with fewer bad lines (UTF-8 on a tie), its bad lines named.
  const Utf8Tally tally = TallyUtf8(bytes);
  if (tally.badBytes == 0 || tally.wellFormed > tally.badBytes) return ReadUtf8(bytes, tally);
  DecodedText gbk = ReadGbk(bytes);
  if (gbk.badLines.empty()) return gbk;
  DecodedText utf8 = ReadUtf8(bytes, tally);
  return gbk.badLines.size() < utf8.badLines.size() ? std::move(gbk) : std::move(utf8);
}

std::string DecodeImportText(std::string_view bytes, TextEncoding encoding) {
  return DecodeText(bytes, encoding).text;
}

CsvText ReadCsvText(std::string_view bytes, TextEncoding encoding) {
  const DecodedText decoded = DecodeText(bytes, encoding);
  if (!decoded.error.empty()) {
    CsvText csv;
    csv.textError = decoded.error;
    return csv;
  }
  CsvText csv = ParseCsv(decoded.text, decoded.badLines);
  csv.encoding = decoded.encoding;
  return csv;
}

CsvText ParseCsv(std::string_view text, const std::vector<int>& badLines) {
  CsvText csv;
  csv.separator = SeparatorOf(text);
  std::vector<std::string> cells;
  std::string cell;
  bool quoted = false;     // inside a quoted field
  int quoteLine = 0;       // where the quoted field began
  bool wasQuoted = false;  // the field began with a quote: its blanks are its own
  int line = 1;
  int rowLine = 1;
  const auto endCell = [&] {
    cells.push_back(wasQuoted ? cell : std::string(Trimmed(cell)));
    cell.clear();
    wasQuoted = false;
  };
  auto nextBad = badLines.begin();
  // Whether a line from the row's first to `line` holds bad bytes.
  const auto badText = [&] {
    while (nextBad != badLines.end() && *nextBad < rowLine) ++nextBad;
    return nextBad != badLines.end() && *nextBad <= line;
  };
  const auto endRow = [&] {
    endCell();
    const bool empty = cells.size() == 1 && cells.front().empty();
    if (!empty) {
      if (csv.header.empty() && csv.rows.empty()) {
        csv.header = std::move(cells);
        csv.headerBadText = badText();
      } else {
        csv.rows.push_back({rowLine, std::move(cells), badText()});
      }
    }
    cells.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        cell += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        if (c == '\n') ++line;
        cell += c;
      }
    } else if (c == '"' && Trimmed(cell).empty()) {
      quoted = true;
      quoteLine = line;
      wasQuoted = true;
      cell.clear();
    } else if (c == csv.separator) {
      endCell();
    } else if (c == '\n') {
      endRow();
      ++line;
      rowLine = line;
    } else if (c != '\r' || (i + 1 < text.size() && text[i + 1] != '\n')) {
      cell += c;
    }
  }
  if (quoted) csv.openQuoteLine = quoteLine;
  if (!cell.empty() || !cells.empty() || wasQuoted) endRow();
  return csv;
}

}  // namespace quillon
