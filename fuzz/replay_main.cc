// Runs a fuzz target once on each file of the folders or files it is
// given, as libFuzzer runs a corpus, for builds without libFuzzer: the
// corpus stays a test of every build.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

int replay(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "cannot read %s\n", path.string().c_str());
    return 1;
  }
  std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 0;
  for (int i = 1; i < argc; ++i) {
    std::filesystem::path path(argv[i]);
    if (!std::filesystem::is_directory(path)) {
      if (replay(path) != 0)
        return 1;
      ++runs;
      continue;
    }
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(path)) {
      if (replay(entry.path()) != 0)
        return 1;
      ++runs;
    }
  }
  std::printf("replayed %d inputs\n", runs);
  return runs == 0 ? 1 : 0;
}
