// How long the library takes to decode a cheat file's bytes into a value
// and to encode the value again: the best of a few runs of each, in
// milliseconds, for python/benchmark.py to set beside the Python module's.
//   whole_file_speed FILE.cht
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include <chtconv/whole_file.h>

namespace {

template <typename Call>
double best_milliseconds(Call call) {
  double best = 1e300;
  for (int run = 0; run < 5; ++run) {
    auto start = std::chrono::steady_clock::now();
    call();
    std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: whole_file_speed FILE.cht\n");
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  chtconv::CheatFile decoded;
  double decode = best_milliseconds([&] { decoded = chtconv::decode_cheat_file(bytes); });
  std::size_t encoded_size = 0;
  double encode = best_milliseconds([&] { encoded_size = chtconv::encode_cheat_file(decoded).size(); });
  std::printf("%zu records: decode %.1f ms, encode %.1f ms (%zu bytes)\n", decoded.records_v1.size(), decode, encode,
              encoded_size);
  return encoded_size == bytes.size() ? 0 : 1;
}
