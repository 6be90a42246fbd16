// How long the library takes to read a whole work file or text list into
// its records and findings: the best of a few runs, in milliseconds, for
// bench/page_benchmark.mjs to set beside the page's reading in the browser.
//   text_form_speed FILE.wrk|FILE.txt
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <chtconv/whole_file.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: text_form_speed FILE.wrk|FILE.txt\n");
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  bool work_file = std::string(argv[1]).ends_with(".wrk");
  double best = 1e300;
  std::size_t records = 0;
  for (int run = 0; run < 5; ++run) {
    auto start = std::chrono::steady_clock::now();
    chtconv::TextFormRead read = work_file ? chtconv::read_work_file(bytes) : chtconv::read_text_list(bytes);
    std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
    records = read.records.size();
  }
  std::printf("%zu records read in %.1f ms\n", records, best);
  return 0;
}
