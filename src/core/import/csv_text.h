#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// How the bytes of an imported file are read: found out from the bytes (a UTF-8 byte order mark
// or valid UTF-8 is UTF-8, anything else GBK), or as the user says.
enum class TextEncoding { Detect, Utf8, Gbk };

// "utf-8", "gbk" or "" (detect); false for another name.
bool ParseTextEncoding(std::string_view name, TextEncoding& encoding);

// A file's bytes as UTF-8 text, without a byte order mark. UTF-16 with a byte order mark is
// read as such. A file is GBK where it does not read as UTF-8 and does read as GBK (or where the
// user says so); a file that is UTF-8 apart from a few bytes is UTF-8 with bad lines. A byte
// the encoding cannot read becomes U+FFFD and its line is named.
struct DecodedText {
  std::string text;
  std::vector<int> badLines;       // ascending: lines holding bytes that are not text
  std::string error;               // why the file cannot be read as text at all
  const char* encoding = "UTF-8";  // what the bytes were read as
};
DecodedText DecodeText(std::string_view bytes, TextEncoding encoding);
std::string DecodeImportText(std::string_view bytes, TextEncoding encoding);

// One row of a CSV file and the line of the file it starts on (the header is line 1).
struct CsvRow {
  int line = 0;
  std::vector<std::string> cells;
  bool badText = false;  // a line of it holds bytes that are not text of the file's encoding
};

// A CSV file: comma or tab separated (the header line says which: a tab in it makes it tab
// separated), fields in double quotes may hold separators, line ends and doubled quotes, line
// ends are LF or CRLF, blanks around a field are dropped and empty lines skipped.
struct CsvText {
  std::vector<std::string> header;
  std::vector<CsvRow> rows;
  char separator = ',';
  int openQuoteLine = 0;           // the line of a quote the file never closes; 0 when every one is
  bool headerBadText = false;      // the header holds bytes that are not text
  std::string textError;           // the file cannot be read as text (DecodedText::error)
  std::string encoding = "UTF-8";  // what the bytes were read as, for the messages
};
CsvText ParseCsv(std::string_view text, const std::vector<int>& badLines = {});

// A file's bytes decoded and parsed.
CsvText ReadCsvText(std::string_view bytes, TextEncoding encoding);

// A CSV text parsed a piece at a time, as ParseCsv reads it whole. Every piece but the last ends
// at a line end; a quoted field may go on into the next piece. The first row is the header.
class CsvParser {
 public:
  // `text`: the piece. `badLines`: the lines of the piece (counted in the whole text) that hold
  // bytes that are not text, ascending. The rows the piece completes are added to `rows`.
  void feed(std::string_view text, const std::vector<int>& badLines, std::vector<CsvRow>& rows);
  // The text has ended: its last row, when it has no line end.
  void finish(std::vector<CsvRow>& rows);
  char separator() const { return separator_; }
  // The line of a quote the text never closed, once it has ended; 0 when every one is closed.
  int openQuoteLine() const { return quoted_ ? quoteLine_ : 0; }
  // A quoted field has grown past any real one: its quote is taken as never closed and the
  // rest of the text is not read.
  bool runaway() const { return runaway_; }
  // The line a piece fed next starts on.
  int line() const { return line_; }

 private:
  void endCell();
  void endRow(std::vector<CsvRow>& rows);

  bool started_ = false;
  char separator_ = ',';
  std::vector<std::string> cells_;
  std::string cell_;
  bool quoted_ = false;     // inside a quoted field
  int quoteLine_ = 0;       // where the quoted field began
  bool wasQuoted_ = false;  // the field began with a quote: its blanks are its own
  int line_ = 1;
  int rowLine_ = 1;
  bool runaway_ = false;
  std::deque<int> bad_;  // the bad lines from the row under way on
};

// The header of a CSV file and what reading it found, before any row is read.
struct CsvHead {
  std::vector<std::string> header;
  char separator = ',';
  bool headerBadText = false;
  std::string textError;  // the file cannot be read as text
  std::string encoding = "UTF-8";
};

// The rows of a CSV file, a piece at a time: memory holds one piece, whatever the file's size.
class CsvSource {
 public:
  virtual ~CsvSource() = default;
  // Starts again from the first row (the header is read when the source is made).
  virtual void restart() = 0;
  // The next rows (at least one) into `rows`, which is cleared first; false at the end.
  virtual bool next(std::vector<CsvRow>& rows) = 0;
  // Known once every row is read: the line of a quote never closed, or 0.
  virtual int openQuoteLine() const = 0;
  // How far the reading is, in steps of the whole.
  virtual int stepsDone() const = 0;
  virtual int steps() const = 0;
  const CsvHead& head() const { return head_; }

 protected:
  CsvHead head_;
};

// A text already parsed, its rows handed out in batches.
std::unique_ptr<CsvSource> CsvTextSource(const CsvText& csv);

// A file, read in pieces of about `pieceBytes`. Its encoding, when it is to be found out, is
// found from the whole file, which is read once more for it. A file that cannot be opened is
// an error; UTF-16 (rare: a spreadsheet's "Unicode text") is read whole.
std::unique_ptr<CsvSource> OpenCsvFile(const std::filesystem::path& file, TextEncoding encoding,
                                       std::string& error, std::size_t pieceBytes = 1 << 18);

// What an import reads: a CSV file's source, or a text already in memory.
class CsvInput {
 public:
  CsvInput(const CsvText& csv) : source_(CsvTextSource(csv)) {}  // NOLINT: a text is an input
  explicit CsvInput(std::unique_ptr<CsvSource> source) : source_(std::move(source)) {}
  CsvSource& source() const { return *source_; }

 private:
  std::unique_ptr<CsvSource> source_;
};

}  // namespace quillon
