#pragma once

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

}  // namespace quillon
