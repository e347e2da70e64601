#include "core/db/sql_dialect.h"

#include "core/base/format.h"

#include <cctype>
#include <vector>

namespace quillon {
namespace {

bool IsWordChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

std::string Lower(std::string_view text) { return AsciiLower(text); }

bool SameWord(std::string_view word, std::string_view lowerWord) {
  return Lower(word) == lowerWord;
}

class Translator {
 public:
  Translator(std::string_view sql, SqlDialect dialect) : sql_(sql), dialect_(dialect) {}

  std::string run() {
    limits_.emplace_back();
    while (at_ < sql_.size()) step();
    closeLevel();
    return out_;
  }

 private:
  void step() {
    const char c = sql_[at_];
    if (c == '\'') {
      copyQuoted('\'');
    } else if (c == '"') {
      copyQuoted('"');
    } else if (c == '[') {
      bracketedName();
    } else if (c == '(') {
      out_ += c;
      ++at_;
      limits_.emplace_back();
    } else if (c == ')') {
      if (limits_.size() > 1) closeLevel();
      out_ += c;
      ++at_;
    } else if (IsWordChar(c)) {
      word();
    } else {
      out_ += c;
      ++at_;
    }
  }

  // A literal is copied as it stands; a doubled quote stays inside it.
  void copyQuoted(char quote) {
    std::size_t end = at_ + 1;
    while (end < sql_.size()) {
      if (sql_[end] == quote) {
        if (end + 1 < sql_.size() && sql_[end + 1] == quote) {
          end += 2;
          continue;
        }
        ++end;
        break;
      }
      ++end;
    }
    out_.append(sql_.substr(at_, end - at_));
    at_ = end;
  }

  void bracketedName() {
    const std::size_t close = sql_.find(']', at_ + 1);
    if (close == std::string_view::npos) {
      out_.append(sql_.substr(at_));
      at_ = sql_.size();
      return;
    }
    const std::string_view name = sql_.substr(at_ + 1, close - at_ - 1);
    at_ = close + 1;
    if (SameWord(name, "dbo") && at_ < sql_.size() && sql_[at_] == '.') {
      ++at_;  // the schema prefix of the server's default schema
      return;
    }
    out_ += '"';
    out_ += dialect_ == SqlDialect::Postgres ? Lower(name) : std::string(name);
    out_ += '"';
  }

  void word() {
    std::size_t end = at_;
    while (end < sql_.size() && IsWordChar(sql_[end])) ++end;
    const std::string_view text = sql_.substr(at_, end - at_);
    if (SameWord(text, "dbo") && end < sql_.size() && sql_[end] == '.') {
      at_ = end + 1;
      return;
    }
    out_.append(text);
    at_ = end;
    if (SameWord(text, "select")) takeTop();
  }

  // After "select": "top N" moves to the end of this level as "limit N".
  void takeTop() {
    std::size_t probe = at_;
    while (probe < sql_.size() && std::isspace(static_cast<unsigned char>(sql_[probe]))) ++probe;
    std::size_t wordEnd = probe;
    while (wordEnd < sql_.size() && IsWordChar(sql_[wordEnd])) ++wordEnd;
    if (!SameWord(sql_.substr(probe, wordEnd - probe), "top")) return;
    std::size_t number = wordEnd;
    while (number < sql_.size() && std::isspace(static_cast<unsigned char>(sql_[number]))) ++number;
    std::size_t numberEnd = number;
    while (numberEnd < sql_.size() && std::isdigit(static_cast<unsigned char>(sql_[numberEnd]))) {
      ++numberEnd;
    }
    if (numberEnd == number) return;
    limits_.back() = std::string(sql_.substr(number, numberEnd - number));
    at_ = numberEnd;
  }

  void closeLevel() {
    std::string limit = std::move(limits_.back());
    limits_.pop_back();
    if (limit.empty()) return;
    // Before a closing semicolon and trailing blanks, if any.
    std::size_t end = out_.size();
    while (end > 0 &&
           (std::isspace(static_cast<unsigned char>(out_[end - 1])) || out_[end - 1] == ';')) {
      --end;
    }
    out_.insert(end, " limit " + limit);
  }

  std::string_view sql_;
  SqlDialect dialect_;
  std::size_t at_ = 0;
  std::string out_;
  std::vector<std::string> limits_;  // the pending limit of each parenthesis level
};

}  // namespace

std::string TranslateSql(std::string_view sql, SqlDialect dialect) {
  if (dialect == SqlDialect::SqlServer) return std::string(sql);
  return Translator(sql, dialect).run();
}

}  // namespace quillon

namespace quillon {

std::vector<std::string> SplitSqlScript(std::string_view script) {
  std::vector<std::string> statements;
  std::string current;
  std::size_t start = 0;
  while (start < script.size()) {
    std::size_t end = script.find('\n', start);
    if (end == std::string_view::npos) end = script.size();
    std::string_view line = script.substr(start, end - start);
    start = end + 1;
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos || line.substr(first, 2) == "--") continue;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    const bool last = !line.empty() && line.back() == ';';
    if (last) line.remove_suffix(1);
    current.append(line);
    current += '\n';
    if (last) {
      statements.push_back(std::move(current));
      current.clear();
    }
  }
  if (current.find_first_not_of(" \t\r\n") != std::string::npos) statements.push_back(current);
  return statements;
}

}  // namespace quillon
