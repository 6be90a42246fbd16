#include "convert/warnings.h"

#include <array>
#include <charconv>
#include <new>

#include "platform/console.h"

namespace {

using chtconv::FindingKind;

struct WarningText {
  FindingKind kind;
  // What was found, and what the import made of it.
  const char* utf8;
};

constexpr std::array kWarningTexts = {
    WarningText{FindingKind::kUtf16,
                "UTF-16 で書かれています。そのままバイトとして読んだため、中身は正しく読めていません。"},
    WarningText{FindingKind::kLineTooLong, "行が長すぎます。途中で区切り、残りを次の行として読みました。"},
    WarningText{FindingKind::kNoNumber, "数値がありません。0 として読みました。"},
    WarningText{FindingKind::kTextAfterNumber, "数値の後に余分な文字があります。数値だけを読み、残りは無視しました。"},
    WarningText{FindingKind::kNumberTooLarge, "数値が 32 ビットに収まりません。下位 32 ビットだけを読みました。"},
    WarningText{FindingKind::kNameCut, "名前が 34 バイトを超えています。34 バイトで切りました。"},
    WarningText{FindingKind::kFlagsNotThreeCharacters,
                "フラグの行が 3 文字ではありません。行の先頭 3 バイトをフラグとして読みました。"},
    WarningText{FindingKind::kFlagsNotDigits,
                "フラグに数字でない文字があります。その文字コードから '0' を引いた値として読みました。"},
    WarningText{FindingKind::kFieldLinesLeftOver,
                "フラグの行がないまま終わっています。この行からの項目はチートになりませんでした。"},
    WarningText{FindingKind::kZeroByte,
                "行にゼロのバイトがあります。ゼロのバイトのある行は、その手前までを読みました。"},
    WarningText{FindingKind::kCycleShifted,
                "名前・アドレス・値・フラグの 4 行がそろっていません。ここから行がずれたまま読みました。"},
    WarningText{
        FindingKind::kMissingFields,
        "「-」で区切られた 4 つの項目がそろっていません。ない項目はバイト数 1、値 0、名前なしとして読みました。"},
    WarningText{FindingKind::kByteCountOutOfRange,
                "バイト数が 1 から 4 ではありません。幅はその数を 256 で割った余りから決めました。"},
    WarningText{FindingKind::kValueTooWide, "値がバイト数の幅に収まりません。幅に切り詰めずに取り込みました。"},
    WarningText{FindingKind::kNameUtf8,
                "名前が UTF-8 で書かれています。ゲームは CP932 (Shift-JIS) で読むため文字化けしますが、そのまま取り込み"
                "ました。ファイルを CP932 で保存し直してください (Vim なら :set fenc=cp932 の後に :w)。"},
    WarningText{FindingKind::kAddressInHexadecimal,
                "アドレスに 16 進数の「0x」があります。アドレスは 10 進数で書くため、0 として読みました。"},
};

const char* text_of(FindingKind kind) {
  for (const WarningText& text : kWarningTexts) {
    if (text.kind == kind)
      return text.utf8;
  }
  return "";
}

void print_number(std::uint64_t number) {
  std::array<char, 24> digits{};
  char* end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
  warning_text({digits.data(), static_cast<std::size_t>(end - digits.data())});
}

void print_warning_head(std::string_view source, std::uint64_t line) {
  warning_name(source);
  warning_text(":");
  print_number(line);
  warning_text(": ");
}

void print_all(std::string_view source, const Findings& findings) {
  for (const chtconv::Finding& finding : findings.kept()) {
    print_warning_head(source, finding.line);
    warning_text(text_of(finding.kind));
    warning_text("\n");
  }
  if (findings.left_out() == 0)
    return;
  print_warning_head(source, findings.first_left_out_line());
  warning_text("警告が多いため、この行からの ");
  print_number(findings.left_out());
  warning_text(" 件は省きました。\n");
}

}  // namespace

bool print_warnings(std::string_view source, const Findings& findings) {
  try {
    print_all(source, findings);
    return true;
  } catch (const std::bad_alloc&) {
    // The warnings change nothing of the conversion: without memory for
    // them, they go unsaid.
    return false;
  }
}
