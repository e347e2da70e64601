#include "core/fundamentals/fhs_select.h"

#include <algorithm>
#include <set>

#include "core/base/file_io.h"
#include "core/data/archive.h"

namespace quillon {
namespace {

std::vector<float> Floats(std::string_view section, std::size_t expected) {
  ArchiveReader reader(section);
  const std::size_t count = reader.readCount();
  if (count != expected) throw ArchiveError("the rise figures do not hold three per code");
  std::vector<float> values;
  values.reserve(count);
  for (std::size_t i = 0; i < count; ++i) values.push_back(reader.readFloat());
  return values;
}

}  // namespace

std::optional<FhsFigures> ReadFhsFigures(const std::filesystem::path& file, std::string& error) {
  const std::optional<std::string> bytes = ReadWholeFile(file);
  if (!bytes) return std::nullopt;
  return ParseFhsFigures(*bytes, error);
}

std::optional<FhsFigures> ParseFhsFigures(std::string_view bytes, std::string& error) {
  try {
    std::string_view rest = bytes;
    std::vector<std::string_view> sections;
    for (int i = 0; i < 3; ++i) {
      ArchiveReader length(rest);
      const std::uint32_t size = length.readUInt32();
      if (size > length.remaining()) throw ArchiveError("a section runs past the end of the file");
      sections.push_back(rest.substr(4, size));
      rest.remove_prefix(4 + size);
    }
    FhsFigures figures;
    ArchiveReader codes(sections[0]);
    figures.codes = codes.readStringArray();
    figures.holdingRise = Floats(sections[1], figures.codes.size() * 3);
    figures.priceRise = Floats(sections[2], figures.codes.size() * 3);
    return figures;
  } catch (const ArchiveError& failure) {
    error = failure.what();
    return std::nullopt;
  }
}

std::string FhsFileBytes(const FhsFigures& figures) {
  ArchiveWriter codes;
  codes.writeStringArray(figures.codes);
  std::string bytes;
  const auto append = [&bytes](const ArchiveWriter& section) {
    ArchiveWriter length;
    length.writeUInt32(static_cast<std::uint32_t>(section.bytes().size()));
    bytes += length.bytes() + section.bytes();
  };
  append(codes);
  for (const std::vector<float>* values : {&figures.holdingRise, &figures.priceRise}) {
    ArchiveWriter section;
    section.writeCount(values->size());
    for (const float value : *values) section.writeFloat(value);
    append(section);
  }
  return bytes;
}

std::size_t FhsElement(bool history, bool now) {
  if (history) return 1;
  return now ? 2 : 0;
}

std::vector<std::string> FhsSelect(const FhsFigures& figures, const FhsChoice& choice,
                                   const std::vector<std::string>& listedCodes) {
  const std::set<std::string, std::less<>> listed(listedCodes.begin(), listedCodes.end());
  const std::size_t element = FhsElement(choice.history, choice.now);
  std::vector<std::string> selected;
  for (std::size_t i = 0; i < figures.codes.size(); ++i) {
    const float holding = figures.holdingRise[i * 3 + element];
    const float price = figures.priceRise[i * 3 + element];
    if (static_cast<float>(choice.fhsRise) <= holding &&
        price <= static_cast<float>(choice.priceRise) && listed.contains(figures.codes[i])) {
      selected.emplace_back(figures.codes[i]);
    }
  }
  return selected;
}

FhsRun RunFhsSelection(const std::filesystem::path& file, const FhsChoice& choice,
                       const std::vector<std::string>& listedCodes) {
  FhsRun run;
  const auto figures = ReadFhsFigures(file, run.error);
  if (!figures) {
    if (!run.error.empty()) run.error = file.string() + ": " + run.error;
    return run;
  }
  run.read = true;
  run.codes = FhsSelect(*figures, choice, listedCodes);
  std::sort(run.codes.begin(), run.codes.end());
  return run;
}

}  // namespace quillon
