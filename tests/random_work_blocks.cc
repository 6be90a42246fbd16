#include "random_work_blocks.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include <chtconv/cheat_file.h>

#include "formats/record_rendering.h"

namespace {

// Name bytes that the reader takes as they are, and those it changes or
// speaks of: blanks, '#', CP932 and UTF-8 beyond ASCII, CR and LF.
constexpr std::array<std::string_view, 10> kNameBytes = {"a",  "Z", "5", " ", "-", "#", "\x82\xa0", "\xe3\x81\x82",
                                                         "\r", "\n"};

chtconv::CheatRecordV1 random_record(std::mt19937& random) {
  chtconv::CheatRecordV1 record;
  std::string name;
  std::size_t length = random() % 40;
  // Mostly plain letters; now and then the bytes that make a name special.
  while (name.size() < length)
    name += kNameBytes[random() % 4 == 0 ? random() % kNameBytes.size() : random() % 3];
  name.resize(std::min(name.size(), record.name.size()));
  std::copy(name.begin(), name.end(), record.name.begin());
  // Addresses and values of every size, their edges included.
  const std::array<std::uint32_t, 6> edges = {0, 1, 0x7fffffff, 0x80000000, 0xffffffff, 9};
  auto number = [&]() { return random() % 4 == 0 ? edges[random() % edges.size()] : random() >> (random() % 32); };
  record.address = static_cast<std::int32_t>(number());
  record.value = static_cast<std::int32_t>(number());
  record.option = static_cast<std::int8_t>(random() % 12);
  record.hex_view = static_cast<std::int8_t>(random() % 5 == 0 ? random() % 11 : random() % 2);
  record.width_code = static_cast<std::int8_t>(random() % 6);
  return record;
}

std::string exported_block(const chtconv::CheatRecordV1& record, std::int32_t index) {
  std::array<char, chtconv::kWorkBlockMostBytes> room{};
  std::size_t size = chtconv::render_work_block(record, chtconv::BlockIndex(index, 1000000), chtconv::LineEnd::kCrLf,
                                                std::span<char, chtconv::kWorkBlockMostBytes>(room));
  return {room.data(), size};
}

// One change a hand might make: a byte put in, taken out or replaced, or a
// CR LF made a LF.
std::string changed(std::string block, std::mt19937& random) {
  // Bytes just beside the digits and letters of a number too.
  const std::string_view kBytes("x0 #-\r\n\0\x82\xff/:`gG@F", 17);
  std::size_t at = random() % block.size();
  switch (random() % 4) {
    case 0: block.insert(at, 1, kBytes[random() % kBytes.size()]); break;
    case 1: block.erase(at, 1); break;
    case 2: block[at] = kBytes[random() % kBytes.size()]; break;
    default: {
      std::size_t crlf = block.find("\r\n", at);
      if (crlf != std::string::npos)
        block.erase(crlf, 1);
    }
  }
  return block;
}

const std::vector<std::string>& hand_lines() {
  static const std::vector<std::string> lines = {"#-------------------------------\r\n",
                                                 "#cheat 1/1\r\n",
                                                 "#comment\n",
                                                 "Lives\r\n",
                                                 "12x\r\n",
                                                 "0x1ffffffff\r\n",
                                                 "4294967296\r\n",
                                                 "010\r\n",
                                                 "\r\n",
                                                 std::string(90, 'n') + "\r\n",
                                                 "#" + std::string(100, '-') + "\r\n",
                                                 std::string("a\0b\r\n", 5)};
  return lines;
}

}  // namespace

std::string random_work_blocks(std::mt19937& random, std::size_t count) {
  std::string blocks;
  for (std::size_t i = 0; i < count; ++i) {
    auto index = static_cast<std::int32_t>(random() % 2000000) + 1;
    switch (random() % 8) {
      case 0: blocks += changed(exported_block(random_record(random), index), random); break;
      case 1: blocks += hand_lines()[random() % hand_lines().size()]; break;
      default: blocks += exported_block(random_record(random), index);
    }
  }
  return blocks;
}
