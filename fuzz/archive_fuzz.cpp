// The archive reader: any bytes read as strings, counts, arrays and numbers either decode or
// raise ArchiveError, never reading past the end.
#include "core/data/archive.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quillon::fuzz::FuzzInput input(data, size);
  const std::uint8_t plan = input.takeByte();
  quillon::ArchiveReader reader(input.rest());
  try {
    for (int step = 0; !reader.atEnd() && step < 64; ++step) {
      const std::size_t before = reader.remaining();
      switch ((plan >> (step % 4 * 2)) & 3) {
        case 0:
          reader.readStringArray();
          break;
        case 1:
          reader.readString();
          break;
        case 2:
          reader.skipStringArray();
          break;
        default:
          reader.readFloat();
          break;
      }
      quillon::fuzz::Require(reader.remaining() < before || before == 0);
    }
  } catch (const quillon::ArchiveError&) {
  }
  return 0;
}
