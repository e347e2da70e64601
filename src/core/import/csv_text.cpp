#include "core/import/csv_text.h"

#include "core/base/gbk.h"

namespace quillon {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Well-formed UTF-8: lead bytes with the right number of continuation bytes, no overlong forms.
bool IsUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    if (c < 0x80) {
      ++i;
      continue;
    }
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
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

std::string DecodeImportText(std::string_view bytes, TextEncoding encoding) {
  const bool marked = bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark;
  if (marked) bytes.remove_prefix(kByteOrderMark.size());
  const bool utf8 = encoding == TextEncoding::Utf8 ||
                    (encoding == TextEncoding::Detect && (marked || IsUtf8(bytes)));
  return utf8 ? std::string(bytes) : FromGbk(bytes);
}

CsvText ParseCsv(std::string_view text) {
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
  const auto endRow = [&] {
    endCell();
    const bool empty = cells.size() == 1 && cells.front().empty();
    if (!empty) {
      if (csv.header.empty() && csv.rows.empty()) {
        csv.header = std::move(cells);
      } else {
        csv.rows.push_back({rowLine, std::move(cells)});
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
