/*
 * Names the running program by its version and the GNU build ID found in its own mapped memory.
 * dl_iterate_phdr hands the program headers to FindBuildId, which walks the note segments and
 * appends the ID as hex. The text is made once, on the first call, and reused.
 */
#include "engine/core/BuildIdentity.h"

#include <elf.h>
#include <link.h>

#include <cstring>

namespace engine {
namespace {

int FindBuildId(dl_phdr_info* info, std::size_t, void* data) {
  auto* text = static_cast<std::string*>(data);
  // The first object listed is the executable itself.
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& header = info->dlpi_phdr[i];
    if (header.p_type != PT_NOTE) continue;
    const char* note = reinterpret_cast<const char*>(info->dlpi_addr + header.p_vaddr);
    const char* end = note + header.p_memsz;
    while (note + sizeof(ElfW(Nhdr)) <= end) {
      const auto* entry = reinterpret_cast<const ElfW(Nhdr)*>(note);
      const char* name = note + sizeof(ElfW(Nhdr));
      // Name and descriptor are each padded to four bytes, so a size of 5 takes up 8.
      const char* desc = name + ((entry->n_namesz + 3) & ~3u);
      // The name size counts the terminating zero, so "GNU" is 4 bytes and the comparison includes
      // that zero.
      if (entry->n_type == NT_GNU_BUILD_ID && entry->n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0) {
        static constexpr char kDigits[] = "0123456789abcdef";
        for (unsigned k = 0; k < entry->n_descsz; ++k) {
          const auto byte = static_cast<unsigned char>(desc[k]);
          text->push_back(kDigits[byte >> 4]);
          text->push_back(kDigits[byte & 15]);
        }
        return 1;
      }
      note = desc + ((entry->n_descsz + 3) & ~3u);
    }
  }
  return 1;  // only the executable is asked
}

}  // namespace

std::string BuildIdentity() {
  static const std::string identity = [] {
    std::string id;
    dl_iterate_phdr(FindBuildId, &id);
    return std::string("corsavia " CORSAVIA_VERSION) + (id.empty() ? "" : "+" + id);
  }();
  return identity;
}

}  // namespace engine
