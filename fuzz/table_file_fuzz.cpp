// The cache tables: any bytes decode as the rows a plain reading of string arrays gives, up to
// the first row the bytes cannot deliver. The fast path finds row starts with a skip and decodes
// them, on two threads from 512 rows; both passes must consume the same bytes and fail together.
#include "core/data/archive.h"
#include "core/data/cache_files.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quillon;
  fuzz::FuzzInput input(data, size);
  // Row counts up to a little past what the bytes can hold, now and then a wild one, or every
  // row there is.
  const std::uint8_t choice = input.takeByte();
  const std::int32_t rowCount = choice == 255   ? input.takeInt32()
                                : choice == 254 ? kEveryRow
                                                : static_cast<std::int32_t>(input.takeByte()) |
                                                      static_cast<std::int32_t>(choice & 7) << 8;
  const std::string_view bytes = input.rest();
  Table table;
  const TableReadResult result = DecodeTableBytes(bytes, rowCount, table);

  Table expected;
  ArchiveReader reader(bytes);
  bool failed = false;
  try {
    while (static_cast<std::int64_t>(expected.size()) < rowCount &&
           !(rowCount == kEveryRow && reader.atEnd())) {
      expected.push_back(reader.readStringArray());
    }
  } catch (const ArchiveError&) {
    failed = true;
  }
  fuzz::Require(result.rowsRead == expected.size());
  fuzz::Require(table.size() == expected.size());
  for (std::size_t row = 0; row < table.size(); ++row) {
    fuzz::Require(table[row].cells() == expected[row].cells());
  }
  if (rowCount == kEveryRow) {
    fuzz::Require(result.error.empty() == !failed);
  } else {
    fuzz::Require(result.error.empty() == (static_cast<std::int64_t>(expected.size()) ==
                                           std::max<std::int32_t>(rowCount, 0)));
  }
  return 0;
}
