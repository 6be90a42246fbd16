// Records for the format tests, built field by field.
#pragma once

#include <cstring>
#include <string_view>

#include "whole_records.h"

// Copies at most the name field's size, so a longer name is cut and then no zero byte ends it.
// After a shorter name, the field's remaining bytes stay as the record's declaration left them.
inline CheatRecordV1 ver1_record(std::string_view name, std::int32_t address, std::int32_t value,
                                 std::int8_t width_code, std::int8_t hex_view = 1, std::int8_t option = 0) {
  CheatRecordV1 record;
  std::memcpy(record.name.data(), name.data(), std::min(name.size(), record.name.size()));
  record.address = address;
  record.value = value;
  record.width_code = width_code;
  record.hex_view = hex_view;
  record.option = option;
  return record;
}

// The value is one byte, so passing 300 would store 44.
inline CheatRecordV0 ver0_record(std::string_view name, std::int32_t address, std::uint8_t value,
                                 std::int8_t hex_view = 1, std::int8_t option = 0) {
  CheatRecordV0 record;
  std::memcpy(record.name.data(), name.data(), std::min(name.size(), record.name.size()));
  record.address = address;
  record.value = value;
  record.hex_view = hex_view;
  record.option = option;
  return record;
}
