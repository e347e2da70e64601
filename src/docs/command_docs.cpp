#include "docs/command_docs.h"

#include <algorithm>
#include <sstream>

namespace quillon {
namespace {

bool Visible(const CLI::Option* option) { return !option->get_group().empty(); }

std::vector<CLI::App*> Commands(CLI::App& app) {
  return app.get_subcommands([](CLI::App* command) { return !command->get_group().empty(); });
}

// Text for troff: a leading dot or quote would read as a request, a backslash as an escape.
std::string Escaped(const std::string& text) {
  std::string out;
  bool lineStart = true;
  for (const char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      if (lineStart && (c == '.' || c == '\'')) out += "\\&";
      out += c;
    }
    lineStart = c == '\n';
  }
  return out;
}

std::string OptionSynopsis(const CLI::Option* option) {
  std::string names;
  if (option->get_positional()) return option->get_name(true);
  for (const std::string& name : option->get_snames())
    names += (names.empty() ? "-" : ", -") + name;
  for (const std::string& name : option->get_lnames()) {
    names += (names.empty() ? "--" : ", --") + name;
  }
  if (option->get_expected_min() > 0) {
    // A checked choice describes itself at length; its help text names the choices.
    const std::string type = option->get_type_name();
    names += " " + (type.find_first_of(":{") == std::string::npos ? type : std::string("VALUE"));
  }
  return names;
}

// An option's text, then whether it must be given or what it is without; a description that
// speaks of its default already says it best.
std::string OptionText(const CLI::Option* option) {
  std::string text = option->get_description();
  if (option->get_required()) return text + " (required)";
  const std::string value = option->get_default_str();
  const bool takesValue = option->get_type_size() != 0;
  if (takesValue && !value.empty() && value != "[]" && text.find("default") == std::string::npos) {
    text += " (default: " + value + ")";
  }
  return text;
}

// A tagged paragraph: the tag in bold, its text indented below.
void ManItem(std::ostringstream& page, const std::string& tag, const std::string& text) {
  page << ".TP\n.B " << Escaped(tag) << '\n' << Escaped(text) << '\n';
}

void ManOption(std::ostringstream& page, const CLI::Option* option) {
  ManItem(page, OptionSynopsis(option), OptionText(option));
}

void ManOptions(std::ostringstream& page, CLI::App& app) {
  for (const CLI::Option* option : app.get_options(Visible)) ManOption(page, option);
}

// A text of paragraphs parted by empty lines.
void ManSection(std::ostringstream& page, const std::string& title, const std::string& text) {
  if (text.empty()) return;
  page << ".SH " << title << '\n';
  std::size_t start = 0;
  while (start != std::string::npos) {
    const std::size_t end = text.find("\n\n", start);
    if (start > 0) page << ".PP\n";
    page << Escaped(text.substr(start, end - start)) << '\n';
    start = end == std::string::npos ? end : end + 2;
  }
}

void ManEntrySection(std::ostringstream& page, const std::string& title,
                     const ManEntries& entries) {
  if (entries.empty()) return;
  page << ".SH " << title << '\n';
  for (const auto& [name, text] : entries) ManItem(page, name, text);
}

// "quillon.ini(5), quillon(1)", each name in bold as man pages list them.
void ManSeeAlso(std::ostringstream& page, const ManEntries& pages) {
  if (pages.empty()) return;
  page << ".SH SEE ALSO\n";
  for (std::size_t at = 0; at < pages.size(); ++at) {
    page << ".BR " << Escaped(pages[at].first) << " (" << pages[at].second << ")"
         << (at + 1 < pages.size() ? "," : "") << '\n';
  }
}

void ManCommands(std::ostringstream& page, CLI::App& app, const std::string& path) {
  for (CLI::App* command : Commands(app)) {
    const std::string name = path.empty() ? command->get_name() : path + " " + command->get_name();
    std::string usage = name;
    for (const CLI::Option* option : command->get_options(Visible)) {
      if (option->get_positional()) usage += " " + option->get_name(true);
    }
    page << ".SS " << Escaped(usage) << '\n' << Escaped(command->get_description()) << '\n';
    const auto options = command->get_options([](const CLI::Option* option) {
      return Visible(option) && !option->get_positional() && option->get_name() != "--help";
    });
    if (!options.empty()) page << ".RS\n";
    for (const CLI::Option* option : options) ManOption(page, option);
    if (!options.empty()) page << ".RE\n";
    ManCommands(page, *command, name);
  }
}

// The values an option or argument takes from a fixed set, as its type name lists them:
// "TEXT:{tsv,csv}", or "ENUM:value in {csv->1,tsv->0} OR {1,0}" (the names before the arrows).
std::vector<std::string> FixedValues(const CLI::Option* option) {
  const std::string type = option->get_type_name();
  const auto open = type.find('{');
  const auto close = type.find('}', open);
  if (open == std::string::npos || close == std::string::npos) return {};
  std::vector<std::string> values;
  std::istringstream list(type.substr(open + 1, close - open - 1));
  for (std::string value; std::getline(list, value, ',');) {
    values.push_back(value.substr(0, value.find("->")));
  }
  return values;
}

std::string Joined(const std::vector<std::string>& values) {
  std::string joined;
  for (const std::string& value : values) joined += value + " ";
  return joined;
}

// The words each command path completes to: its commands and its long options, and the
// program's own options, which the parser takes after any command too.
void CompletionCases(std::ostringstream& script, CLI::App& app, const std::string& path,
                     const std::string& globalOptions, std::vector<std::string>& paths) {
  std::string words = path.empty() ? "" : globalOptions;
  for (CLI::App* command : Commands(app)) words += command->get_name() + " ";
  // After an option of fixed values, those values; right after the command, its first
  // argument's fixed values beside the rest.
  std::string values;
  for (const CLI::Option* option : app.get_options(Visible)) {
    for (const std::string& name : option->get_lnames()) words += "--" + name + " ";
    const std::vector<std::string> fixed = FixedValues(option);
    if (fixed.empty()) {
      // A free value (a file, a number): no words, so that bash completes file names.
      if (option->get_expected_min() > 0) {
        for (const std::string& name : option->get_lnames()) {
          values += "; [ \"$prev\" = --" + name + " ] && words=\"\"";
        }
      }
      continue;
    }
    if (option->get_positional() && option->get_lnames().empty() && !path.empty()) {
      const std::string command = path.substr(path.rfind(' ') + 1);
      values += "; [ \"$prev\" = " + command + " ] && words=\"" + Joined(fixed) + "$words\"";
    }
    for (const std::string& name : option->get_lnames()) {
      values += "; [ \"$prev\" = --" + name + " ] && words=\"" + Joined(fixed) + "\"";
    }
  }
  script << "    \"" << path << "\") words=\"" << words << "\"" << values << " ;;\n";
  for (CLI::App* command : Commands(app)) {
    const std::string name = path.empty() ? command->get_name() : path + " " + command->get_name();
    paths.push_back(name);
    CompletionCases(script, *command, name, globalOptions, paths);
  }
}

}  // namespace

std::string ManPage(CLI::App& app, const ManPageText& text) {
  std::ostringstream page;
  const std::string name = app.get_name();
  // The commands' texts are partly Chinese: man runs the page through preconv with this.
  page << "'\\\" -*- coding: UTF-8 -*-\n"
       << ".TH " << name << " 1 \"" << text.date << "\" \"" << name << ' ' << text.version
       << "\" \"Quillon\"\n"
       << ".SH NAME\n"
       << Escaped(name) << " \\- " << Escaped(app.get_description()) << '\n'
       << ".SH SYNOPSIS\n.B " << Escaped(name) << "\n[\\fIOPTIONS\\fR]"
       << (Commands(app).empty() ? "" : R"( \fICOMMAND\fR [\fIARGUMENTS\fR])") << '\n';
  ManSection(page, "DESCRIPTION", text.description);
  page << ".SH OPTIONS\n";
  ManOptions(page, app);
  if (!Commands(app).empty()) {
    page << ".SH COMMANDS\n";
    ManCommands(page, app, "");
  }
  ManEntrySection(page, "EXIT STATUS", text.exitStatus);
  ManEntrySection(page, "ENVIRONMENT", text.environment);
  ManSection(page, "FILES", text.files);
  ManSeeAlso(page, text.seeAlso);
  return page.str();
}

std::string BashCompletion(CLI::App& app) {
  const std::string name = app.get_name();
  std::string function = "_" + name;
  std::replace(function.begin(), function.end(), '-', '_');
  std::ostringstream cases;
  std::vector<std::string> paths;
  std::string globalOptions;
  for (const CLI::Option* option : app.get_options(Visible)) {
    for (const std::string& long_name : option->get_lnames()) {
      if (long_name != "help" && long_name != "version") globalOptions += "--" + long_name + " ";
    }
  }
  CompletionCases(cases, app, "", globalOptions, paths);
  std::ostringstream script;
  script << "# bash completion for " << name << " (written by " << name << " --help-completion)\n"
         << function << "() {\n"
         << "  local cur=\"${COMP_WORDS[COMP_CWORD]}\" prev=\"${COMP_WORDS[COMP_CWORD-1]}\"\n"
         << "  local path=\"\" next word words kept=\"\" i\n"
         << "  if [ \"$prev\" = --home ]; then\n"
         << "    compopt -o filenames 2>/dev/null\n"
         << "    local IFS=$'\\n'\n"
         << "    COMPREPLY=($(compgen -d -- \"$cur\"))\n"
         << "    return\n"
         << "  fi\n"
         << "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
         << "    word=\"${COMP_WORDS[i]}\"\n"
         << "    next=\"${path:+$path }$word\"\n"
         << "    case \"$next\" in\n";
  for (const std::string& path : paths) script << "      \"" << path << "\") path=\"$next\" ;;\n";
  script << "    esac\n"
         << "  done\n"
         << "  case \"$path\" in\n"
         << cases.str()
         << "  esac\n"
         // Options only once a dash is typed: else a file argument's names would be hidden.
         << "  if [[ \"$cur\" != -* ]]; then\n"
         << "    for word in $words; do [[ \"$word\" == -* ]] || kept=\"$kept $word\"; done\n"
         << "    words=\"$kept\"\n"
         << "  fi\n"
         << "  COMPREPLY=($(compgen -W \"$words\" -- \"$cur\"))\n"
         << "}\n"
         // Where no command or option fits (a file argument), bash completes file names.
         << "complete -o bashdefault -o default -F " << function << ' ' << name << '\n';
  return script.str();
}

CommandDocs::CommandDocs(CLI::App& app, ManPageText text) : app_(app), text_(std::move(text)) {
  app.add_flag("--help-man", man_, "print the man page")->group("");
  app.add_flag("--help-completion", completion_, "print the bash completion script")->group("");
}

bool CommandDocs::printed(std::ostream& out) {
  if (man_) out << ManPage(app_, text_);
  if (completion_) out << BashCompletion(app_);
  return man_ || completion_;
}

}  // namespace quillon
