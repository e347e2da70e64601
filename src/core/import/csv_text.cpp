#include "core/import/csv_text.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "core/base/file_io.h"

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
  CsvParser parser;
  std::vector<CsvRow> rows;
  parser.feed(text, badLines, rows);
  parser.finish(rows);
  CsvText csv;
  csv.separator = parser.separator();
  csv.openQuoteLine = parser.openQuoteLine();
  if (rows.empty()) return csv;
  csv.header = std::move(rows.front().cells);
  csv.headerBadText = rows.front().badText;
  csv.rows.reserve(rows.size() - 1);
  std::move(rows.begin() + 1, rows.end(), std::back_inserter(csv.rows));
  return csv;
}

void CsvParser::endCell() {
  cells_.push_back(wasQuoted_ ? cell_ : std::string(Trimmed(cell_)));
  cell_.clear();
  wasQuoted_ = false;
}

void CsvParser::endRow(std::vector<CsvRow>& rows) {
  endCell();
  // Whether a line from the row's first to this one holds bad bytes.
  while (!bad_.empty() && bad_.front() < rowLine_) bad_.pop_front();
  const bool badText = !bad_.empty() && bad_.front() <= line_;
  if (cells_.size() != 1 || !cells_.front().empty()) {
    rows.push_back({rowLine_, std::move(cells_), badText});
  }
  cells_.clear();
}

void CsvParser::feed(std::string_view text, const std::vector<int>& badLines,
                     std::vector<CsvRow>& rows) {
  if (!started_) {
    separator_ = SeparatorOf(text);
    started_ = true;
  }
  bad_.insert(bad_.end(), badLines.begin(), badLines.end());
  constexpr std::size_t kLongestQuotedField = 1 << 20;
  for (std::size_t i = 0; i < text.size() && !runaway_; ++i) {
    const char c = text[i];
    if (quoted_) {
      if (cell_.size() > kLongestQuotedField) {
        runaway_ = true;
        break;
      }
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        cell_ += '"';
        ++i;
      } else if (c == '"') {
        quoted_ = false;
      } else {
        if (c == '\n') ++line_;
        cell_ += c;
      }
    } else if (c == '"' && Trimmed(cell_).empty()) {
      quoted_ = true;
      quoteLine_ = line_;
      wasQuoted_ = true;
      cell_.clear();
    } else if (c == separator_) {
      endCell();
    } else if (c == '\n') {
      endRow(rows);
      ++line_;
      rowLine_ = line_;
    } else if (c != '\r' || (i + 1 < text.size() && text[i + 1] != '\n')) {
      cell_ += c;
    }
  }
}

void CsvParser::finish(std::vector<CsvRow>& rows) {
  if (runaway_) return;
  if (!cell_.empty() || !cells_.empty() || wasQuoted_) endRow(rows);
}

namespace {

// The rows of a parsed text, a few thousand at a time.
class TextSource final : public CsvSource {
 public:
  explicit TextSource(const CsvText& csv) : csv_(csv) {
    head_ = {csv.header, csv.separator, csv.headerBadText, csv.textError, csv.encoding};
  }
  void restart() override { next_ = 0; }
  bool next(std::vector<CsvRow>& rows) override {
    constexpr std::size_t kBatch = 4096;
    rows.clear();
    const std::size_t end = std::min(csv_.rows.size(), next_ + kBatch);
    rows.assign(csv_.rows.begin() + static_cast<std::ptrdiff_t>(next_),
                csv_.rows.begin() + static_cast<std::ptrdiff_t>(end));
    next_ = end;
    return !rows.empty();
  }
  int openQuoteLine() const override { return csv_.openQuoteLine; }
  int stepsDone() const override { return static_cast<int>(next_ / 1024); }
  int steps() const override { return static_cast<int>(csv_.rows.size() / 1024); }

 private:
  const CsvText& csv_;
  std::size_t next_ = 0;
};

// A text source that owns its text: a UTF-16 file, read whole.
class OwnedTextSource final : public CsvSource {
 public:
  explicit OwnedTextSource(CsvText csv) : csv_(std::move(csv)), rows_(csv_) {
    head_ = rows_.head();
  }
  void restart() override { rows_.restart(); }
  bool next(std::vector<CsvRow>& rows) override { return rows_.next(rows); }
  int openQuoteLine() const override { return rows_.openQuoteLine(); }
  int stepsDone() const override { return rows_.stepsDone(); }
  int steps() const override { return rows_.steps(); }

 private:
  CsvText csv_;
  TextSource rows_;
};

// A file's bytes in pieces that end at a line end (the last piece at the file's end). A line
// end is never part of a UTF-8 or GBK character, so each piece decodes on its own.
class FilePieces {
 public:
  FilePieces(const std::filesystem::path& file, std::size_t pieceBytes)
      : in_(file, std::ios::binary), pieceBytes_(pieceBytes) {
    std::error_code error;
    size_ = std::filesystem::file_size(file, error);
  }
  bool isOpen() const { return in_.is_open(); }
  std::uintmax_t size() const { return size_; }
  std::uintmax_t consumed() const { return consumed_; }

  void rewind(std::size_t skip) {
    in_.clear();
    in_.seekg(static_cast<std::streamoff>(skip));
    buffer_.clear();
    start_ = 0;
    consumed_ = skip;
  }

  // The next piece, or false at the end of the file.
  bool next(std::string_view& piece) {
    buffer_.erase(0, start_);
    start_ = 0;
    // The last line end, looked for only in the bytes read since: a long line costs no more.
    std::size_t end = buffer_.rfind('\n');
    for (;;) {
      if (end != std::string::npos && (buffer_.size() >= pieceBytes_ || in_.eof())) {
        return take(end + 1, piece);
      }
      if (in_.eof() || !in_) {
        return buffer_.empty() ? false : take(buffer_.size(), piece);
      }
      const std::size_t had = buffer_.size();
      buffer_.resize(had + pieceBytes_);
      in_.read(buffer_.data() + had, static_cast<std::streamsize>(pieceBytes_));
      buffer_.resize(had + static_cast<std::size_t>(in_.gcount()));
      if (in_.bad()) throw std::ios_base::failure("read");
      if (const std::size_t found = std::string_view(buffer_).substr(had).rfind('\n');
          found != std::string_view::npos) {
        end = had + found;
      }
    }
  }

 private:
  bool take(std::size_t length, std::string_view& piece) {
    piece = std::string_view(buffer_).substr(0, length);
    start_ = length;
    consumed_ += length;
    return true;
  }

  std::ifstream in_;
  std::size_t pieceBytes_;
  std::uintmax_t size_ = 0;
  std::uintmax_t consumed_ = 0;
  std::string buffer_;
  std::size_t start_ = 0;
};

// The lines of a piece, counted from `firstLine`.
std::vector<int> Shifted(std::vector<int> lines, int firstLine) {
  for (int& line : lines) line += firstLine - 1;
  return lines;
}

// How a whole file reads, found as DecodeText finds it, a piece at a time: its encoding, and
// whether it is UTF-8 without a byte that is not (then its pieces need no second look).
struct FileEncoding {
  const char* name = "UTF-8";
  bool cleanUtf8 = false;
};
FileEncoding FindFileEncoding(FilePieces& pieces, std::size_t skip) {
  Utf8Tally tally;
  std::string_view piece;
  pieces.rewind(skip);
  while (pieces.next(piece)) {
    const Utf8Tally part = TallyUtf8(piece);
    tally.wellFormed += part.wellFormed;
    tally.badBytes += part.badBytes;
  }
  if (tally.badBytes == 0 || tally.wellFormed > tally.badBytes) {
    return {"UTF-8", tally.badBytes == 0};
  }
  std::size_t gbkBad = 0;
  std::size_t utf8Bad = 0;
  pieces.rewind(skip);
  while (pieces.next(piece)) {
    gbkBad += ReadGbk(piece).badLines.size();
    utf8Bad += ReadUtf8(piece, TallyUtf8(piece)).badLines.size();
  }
  return {gbkBad == 0 || gbkBad < utf8Bad ? "GBK" : "UTF-8", false};
}

class FileSource final : public CsvSource {
 public:
  FileSource(std::unique_ptr<FilePieces> pieces, std::size_t skip, FileEncoding encoding)
      : pieces_(std::move(pieces)),
        skip_(skip),
        gbk_(std::string_view(encoding.name) == "GBK"),
        cleanUtf8_(encoding.cleanUtf8) {
    head_.encoding = encoding.name;
    restart();
  }

  void restart() override {
    pieces_->rewind(skip_);
    parser_ = CsvParser();
    ended_ = false;
    pending_.clear();
    // The header: the first row, wherever blank lines put it.
    while (pending_.empty() && readPiece()) {
    }
    if (pending_.empty()) return;
    head_.header = std::move(pending_.front().cells);
    head_.headerBadText = pending_.front().badText;
    head_.separator = parser_.separator();
    pending_.erase(pending_.begin());
  }

  bool next(std::vector<CsvRow>& rows) override {
    rows.clear();
    while (pending_.empty() && readPiece()) {
    }
    rows.swap(pending_);
    return !rows.empty();
  }

  int openQuoteLine() const override { return ended_ ? parser_.openQuoteLine() : 0; }
  int stepsDone() const override { return static_cast<int>(pieces_->consumed() >> 16); }
  int steps() const override { return static_cast<int>(pieces_->size() >> 16); }

 private:
  // Parses the next piece into the pending rows; false at the file's end.
  bool readPiece() {
    if (ended_) return false;
    std::string_view piece;
    if (parser_.runaway() || !pieces_->next(piece)) {
      parser_.finish(pending_);
      ended_ = true;
      return !pending_.empty();
    }
    const int firstLine = parser_.line();
    if (gbk_) {
      const DecodedText decoded = ReadGbk(piece);
      parser_.feed(decoded.text, Shifted(decoded.badLines, firstLine), pending_);
      return true;
    }
    const Utf8Tally tally = cleanUtf8_ ? Utf8Tally{} : TallyUtf8(piece);
    if (tally.badBytes == 0) {
      parser_.feed(piece, {}, pending_);
    } else {
      const DecodedText decoded = ReadUtf8(piece, tally);
      parser_.feed(decoded.text, Shifted(decoded.badLines, firstLine), pending_);
    }
    return true;
  }

  std::unique_ptr<FilePieces> pieces_;
  std::size_t skip_;
  bool gbk_;
  bool cleanUtf8_;
  CsvParser parser_;
  std::vector<CsvRow> pending_;
  bool ended_ = false;
};

}  // namespace

std::unique_ptr<CsvSource> CsvTextSource(const CsvText& csv) {
  return std::make_unique<TextSource>(csv);
}

std::unique_ptr<CsvSource> OpenCsvFile(const std::filesystem::path& file, TextEncoding encoding,
                                       std::string& error, std::size_t pieceBytes) {
  auto pieces = std::make_unique<FilePieces>(file, pieceBytes);
  if (!pieces->isOpen()) {
    error = "无法读取 " + file.string();
    return nullptr;
  }
  std::string head(1024, '\0');
  {
    std::ifstream in(file, std::ios::binary);
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
  }
  const std::string_view mark = std::string_view(head).substr(0, 2);
  if (mark == "\xFF\xFE" || mark == "\xFE\xFF" || LooksLikeUtf16(head)) {
    const auto bytes = ReadWholeFile(file);
    if (!bytes) {
      error = "无法读取 " + file.string();
      return nullptr;
    }
    return std::make_unique<OwnedTextSource>(ReadCsvText(*bytes, encoding));
  }
  const bool marked = head.substr(0, kByteOrderMark.size()) == kByteOrderMark;
  const std::size_t skip = marked ? kByteOrderMark.size() : 0;
  // A byte order mark wins over what the user says, as DecodeText has it.
  const FileEncoding found = marked || encoding == TextEncoding::Utf8 ? FileEncoding{"UTF-8"}
                             : encoding == TextEncoding::Gbk          ? FileEncoding{"GBK"}
                                                             : FindFileEncoding(*pieces, skip);
  return std::make_unique<FileSource>(std::move(pieces), skip, found);
}

}  // namespace quillon
