// The Python module chtconv over the formats library: the three forms read
// from bytes or paths and written to bytes or paths, cheats as objects.
// A cheat file's records stay the library's own vector, which Python sees
// as a list of cheats, so that a million records decode and encode at the
// library's speed; a cheat is made into a Python object only when used.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <pybind11/stl_bind.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <chtconv/text_list.h>
#include <chtconv/version.h>
#include <chtconv/whole_file.h>

namespace py = pybind11;

PYBIND11_MAKE_OPAQUE(std::vector<chtconv::CheatRecordV0>)
PYBIND11_MAKE_OPAQUE(std::vector<chtconv::CheatRecordV1>)
PYBIND11_MAKE_OPAQUE(std::vector<chtconv::Finding>)

namespace {

using chtconv::CheatFile;
using chtconv::CheatRecordV0;
using chtconv::CheatRecordV1;

// The bytes of a source: the object itself when it is bytes-like (seen
// where it is, not copied), else the file it names (a str or an
// os.PathLike), read into `held`.
chtconv::ByteView source_bytes(const py::object& source, std::string& held) {
  if (py::isinstance<py::buffer>(source)) {
    py::buffer_info info = py::reinterpret_borrow<py::buffer>(source).request();
    if (info.ndim != 1 || info.itemsize != 1 || info.strides[0] != 1)
      throw py::type_error("the bytes of a source are one contiguous run of bytes");
    return {static_cast<const unsigned char*>(info.ptr), static_cast<std::size_t>(info.size)};
  }
  py::object path = py::module_::import("pathlib").attr("Path")(source);
  held = path.attr("read_bytes")().cast<std::string>();
  return chtconv::bytes_of(held);
}

// The value that `read` makes of the source's bytes.
template <typename Read>
auto read_source(const py::object& source, Read read) {
  std::string held;
  return read(source_bytes(source, held));
}

// The bytes, as bytes, or written to the file `path` names (then None).
py::object give_bytes(std::string_view bytes, const py::object& path) {
  py::bytes out(bytes.data(), bytes.size());
  if (path.is_none())
    return out;
  py::module_::import("pathlib").attr("Path")(path).attr("write_bytes")(out);
  return py::none();
}

template <typename Record>
py::bytes name_of(const Record& record) {
  std::string_view name = chtconv::record_name(record);
  return {name.data(), name.size()};
}

// Sets the name field to the bytes and zeroes the rest; a name longer than
// the field is refused.
template <typename Record>
void set_name(Record& record, const py::bytes& name) {
  std::string bytes = name;
  if (bytes.size() > record.name.size())
    throw py::value_error("a name of " + std::to_string(bytes.size()) + " bytes: the field holds " +
                          std::to_string(record.name.size()));
  record.name.fill('\0');
  std::copy(bytes.begin(), bytes.end(), record.name.begin());
}

template <typename Record>
py::str text_of(const Record& record) {
  return name_of(record).attr("decode")("cp932");
}

template <typename Record>
void set_text(Record& record, const py::str& text) {
  set_name(record, text.attr("encode")("cp932").cast<py::bytes>());
}

// The fields that both versions have, as properties.
template <typename Record>
void bind_common(py::class_<Record>& cheat) {
  cheat.def_property("name", &name_of<Record>, &set_name<Record>, "The name's bytes (CP932)")
      .def_property("text", &text_of<Record>, &set_text<Record>, "The name decoded from CP932")
      .def_readwrite("address", &Record::address)
      .def_readwrite("value", &Record::value)
      .def_readwrite("option", &Record::option)
      .def_readwrite("hex_view", &Record::hex_view, "1: the value is shown in hexadecimal")
      .def(py::self == py::self)
      .def(py::init([](const py::bytes& name, std::int32_t address, std::int64_t value, int option, int hex_view) {
             Record record;
             set_name(record, name);
             record.address = address;
             record.value = static_cast<decltype(record.value)>(value);
             record.option = static_cast<std::int8_t>(option);
             record.hex_view = static_cast<std::int8_t>(hex_view);
             return record;
           }),
           py::arg("name") = py::bytes(), py::arg("address") = 0, py::arg("value") = 0, py::arg("option") = 0,
           py::arg("hex_view") = 0);
}

void bind_cheats(py::module_& m) {
  py::class_<CheatRecordV1> cheat(m, "Cheat", "A cheat of a VER1 file, or of a text form");
  bind_common(cheat);
  cheat.def_readwrite("width_code", &CheatRecordV1::width_code, "0: 1 byte, 1: 2 bytes, 2: 4 bytes, 3: 3 bytes")
      .def_property(
          "width", [](const CheatRecordV1& r) { return chtconv::width_code_to_byte_count(r.width_code); },
          [](CheatRecordV1& r, std::uint32_t bytes) { r.width_code = chtconv::byte_count_to_width_code(bytes); },
          "The value's width in bytes")
      .def("__repr__", [](const CheatRecordV1& r) {
        return "Cheat(name=" + py::repr(name_of(r)).cast<std::string>() + ", address=" + std::to_string(r.address) +
               ", value=" + std::to_string(r.value) +
               ", width=" + std::to_string(chtconv::width_code_to_byte_count(r.width_code)) + ")";
      });
  py::class_<CheatRecordV0> cheat_v0(m, "CheatV0", "A cheat of a VER0 file: its value is one byte");
  bind_common(cheat_v0);
  cheat_v0.def_property_readonly("width", [](const CheatRecordV0&) { return 1; });
  py::bind_vector<std::vector<CheatRecordV1>>(m, "CheatList");
  py::bind_vector<std::vector<CheatRecordV0>>(m, "CheatV0List");
}

void bind_findings(py::module_& m) {
  py::enum_<chtconv::FindingKind> kind(m, "FindingKind");
  // The kinds by the names of the enumeration, less the k.
  const std::pair<const char*, chtconv::FindingKind> kinds[] = {
      {"UTF16", chtconv::FindingKind::kUtf16},
      {"LINE_TOO_LONG", chtconv::FindingKind::kLineTooLong},
      {"NO_NUMBER", chtconv::FindingKind::kNoNumber},
      {"TEXT_AFTER_NUMBER", chtconv::FindingKind::kTextAfterNumber},
      {"NUMBER_TOO_LARGE", chtconv::FindingKind::kNumberTooLarge},
      {"NAME_CUT", chtconv::FindingKind::kNameCut},
      {"FLAGS_NOT_THREE_CHARACTERS", chtconv::FindingKind::kFlagsNotThreeCharacters},
      {"FLAGS_NOT_DIGITS", chtconv::FindingKind::kFlagsNotDigits},
      {"FIELD_LINES_LEFT_OVER", chtconv::FindingKind::kFieldLinesLeftOver},
      {"ZERO_BYTE", chtconv::FindingKind::kZeroByte},
      {"CYCLE_SHIFTED", chtconv::FindingKind::kCycleShifted},
      {"MISSING_FIELDS", chtconv::FindingKind::kMissingFields},
      {"BYTE_COUNT_OUT_OF_RANGE", chtconv::FindingKind::kByteCountOutOfRange},
      {"VALUE_TOO_WIDE", chtconv::FindingKind::kValueTooWide},
  };
  for (const auto& [name, value] : kinds)
    kind.value(name, value);
  py::class_<chtconv::Finding>(m, "Finding", "A place where a text departs from what the export writes")
      .def_readonly("kind", &chtconv::Finding::kind)
      .def_readonly("line", &chtconv::Finding::line, "Counted from 1")
      .def(py::self == py::self)
      .def("__repr__", [](const chtconv::Finding& f) {
        return "Finding(" + py::str(py::cast(f.kind)).cast<std::string>() + ", line=" + std::to_string(f.line) + ")";
      });
  py::bind_vector<std::vector<chtconv::Finding>>(m, "FindingList");
  py::class_<chtconv::TextFormRead>(m, "TextRead", "The records and findings of a work file or a text list")
      .def_readwrite("records", &chtconv::TextFormRead::records)
      .def_readwrite("findings", &chtconv::TextFormRead::findings);
}

// A cheat file of the records: VER1 for Cheat objects, VER0 for CheatV0.
CheatFile file_of(const py::iterable& records, int version) {
  CheatFile file;
  file.header.version = version;
  for (py::handle record : records) {
    if (version == 0)
      file.records_v0.push_back(record.cast<CheatRecordV0>());
    else
      file.records_v1.push_back(record.cast<CheatRecordV1>());
  }
  file.header.count = static_cast<std::int32_t>(file.records_v0.size() + file.records_v1.size());
  return file;
}

void bind_cheat_file(py::module_& m) {
  py::enum_<chtconv::CheatFileStatus>(m, "CheatFileStatus")
      .value("WHOLE", chtconv::CheatFileStatus::kWhole)
      .value("NOT_A_CHEAT_FILE", chtconv::CheatFileStatus::kNotACheatFile)
      .value("UNKNOWN_VERSION", chtconv::CheatFileStatus::kUnknownVersion)
      .value("FEWER_RECORDS", chtconv::CheatFileStatus::kFewerRecords);
  py::class_<CheatFile>(m, "CheatFile", "A cheat file: its header and the records of its version")
      .def(py::init(&file_of), py::arg("records") = py::list(), py::arg("version") = 1,
           "A cheat file of the cheats, as the imports write it")
      .def_property_readonly("version", [](const CheatFile& f) { return f.header.version; })
      .def_property_readonly(
          "count", [](const CheatFile& f) { return f.header.count; }, "The header's count")
      .def_readonly("status", &CheatFile::status)
      .def_property_readonly(
          "records",
          [](CheatFile& f) -> py::object {
            if (f.header.version == 0)
              return py::cast(&f.records_v0, py::return_value_policy::reference_internal, py::cast(&f));
            return py::cast(&f.records_v1, py::return_value_policy::reference_internal, py::cast(&f));
          },
          "The cheats, changed in place");
}

void bind_cheat_file_calls(py::module_& m) {
  m.def(
      "read_cheat_file", [](const py::object& source) { return read_source(source, chtconv::decode_cheat_file); },
      py::arg("source"), "A cheat file from its bytes or its path");
  m.def(
      "write_cheat_file",
      [](const CheatFile& file, const py::object& path) -> py::object {
        // Encoded straight into the bytes object.
        std::size_t size = chtconv::encoded_size(file);
        py::bytes out(nullptr, size);
        char* room = PyBytes_AsString(out.ptr());
        static_cast<void>(chtconv::encode_cheat_file(
            file,
            {reinterpret_cast<unsigned char*>(room), size}));  // NOLINT(cppcoreguidelines-pro-type-reinterpret-cast)
        if (path.is_none())
          return out;
        py::module_::import("pathlib").attr("Path")(path).attr("write_bytes")(out);
        return py::none();
      },
      py::arg("file"), py::arg("path") = py::none(), "The cheat file's bytes, or written to path");
}

void bind_text_form_calls(py::module_& m) {
  m.def(
      "write_work_file",
      [](const CheatFile& file, const py::bytes& shown_name, const py::object& path) {
        std::string out;
        chtconv::append_work_file(out, file, std::string(shown_name));
        return give_bytes(out, path);
      },
      py::arg("file"), py::arg("shown_name"), py::arg("path") = py::none(),
      "The work file the export writes of the cheat file, its #cht= line naming shown_name (bytes)");
  m.def(
      "write_text_list",
      [](const CheatFile& file, const py::object& path) {
        std::string out;
        chtconv::append_text_list(out, file);
        return give_bytes(out, path);
      },
      py::arg("file"), py::arg("path") = py::none(), "The text list the export writes of the cheat file");
  m.def(
      "read_work_file", [](const py::object& source) { return read_source(source, chtconv::read_work_file); },
      py::arg("source"), "A work file's records and findings, from its bytes or its path");
  m.def(
      "read_text_list", [](const py::object& source) { return read_source(source, chtconv::read_text_list); },
      py::arg("source"), "A text list's records and findings, from its bytes or its path");
}

}  // namespace

PYBIND11_MODULE(chtconv, m) {
  m.doc() = "Quorlin's cheat files, work files and text lists";
  chtconv::LibraryVersion version = chtconv::library_version();
  m.attr("__version__") =
      std::to_string(version.major) + "." + std::to_string(version.minor) + "." + std::to_string(version.patch);
  bind_cheats(m);
  bind_findings(m);
  bind_cheat_file(m);
  bind_cheat_file_calls(m);
  bind_text_form_calls(m);
}
