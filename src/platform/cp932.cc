#include "platform/cp932.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

struct CharacterCode {
  std::uint32_t unicode;
  std::uint16_t cp932;
};

// Every character beyond ASCII that the program's texts use, in the order
// of their code points.
constexpr CharacterCode kCodes[] = {
    {0x203b, 0x81a6},  // ※
    {0x2192, 0x81a8},  // →
    {0x3000, 0x8140},  // 　
    {0x3001, 0x8141},  // 、
    {0x3002, 0x8142},  // 。
    {0x3010, 0x8179},  // 【
    {0x3011, 0x817a},  // 】
    {0x3044, 0x82a2},  // い
    {0x3048, 0x82a6},  // え
    {0x304b, 0x82a9},  // か
    {0x304c, 0x82aa},  // が
    {0x304d, 0x82ab},  // き
    {0x3051, 0x82af},  // け
    {0x3055, 0x82b3},  // さ
    {0x3057, 0x82b5},  // し
    {0x3059, 0x82b7},  // す
    {0x305b, 0x82b9},  // せ
    {0x305f, 0x82bd},  // た
    {0x3066, 0x82c4},  // て
    {0x3067, 0x82c5},  // で
    {0x306a, 0x82c8},  // な
    {0x306b, 0x82c9},  // に
    {0x306e, 0x82cc},  // の
    {0x306f, 0x82cd},  // は
    {0x3073, 0x82d1},  // び
    {0x307e, 0x82dc},  // ま
    {0x307f, 0x82dd},  // み
    {0x3081, 0x82df},  // め
    {0x3082, 0x82e0},  // も
    {0x3089, 0x82e7},  // ら
    {0x308a, 0x82e8},  // り
    {0x308b, 0x82e9},  // る
    {0x308c, 0x82ea},  // れ
    {0x3092, 0x82f0},  // を
    {0x3093, 0x82f1},  // ん
    {0x30a1, 0x8340},  // ァ
    {0x30a2, 0x8341},  // ア
    {0x30a4, 0x8343},  // イ
    {0x30a8, 0x8347},  // エ
    {0x30ab, 0x834a},  // カ
    {0x30af, 0x834e},  // ク
    {0x30b8, 0x8357},  // ジ
    {0x30c1, 0x8360},  // チ
    {0x30c3, 0x8362},  // ッ
    {0x30c8, 0x8367},  // ト
    {0x30c9, 0x8368},  // ド
    {0x30d0, 0x836f},  // バ
    {0x30d5, 0x8374},  // フ
    {0x30d7, 0x8376},  // プ
    {0x30e7, 0x8387},  // ョ
    {0x30e9, 0x8389},  // ラ
    {0x30eb, 0x838b},  // ル
    {0x30ef, 0x838f},  // ワ
    {0x30f3, 0x8393},  // ン
    {0x30fb, 0x8145},  // ・
    {0x30fc, 0x815b},  // ー
    {0x4e0a, 0x8fe3},  // 上
    {0x4e0e, 0x975e},  // 与
    {0x4ed8, 0x9574},  // 付
    {0x4f5c, 0x8dec},  // 作
    {0x4f7f, 0x8e67},  // 使
    {0x4f8b, 0x97e1},  // 例
    {0x5143, 0x8cb3},  // 元
    {0x51e6, 0x8f88},  // 処
    {0x51fa, 0x8f6f},  // 出
    {0x5224, 0x94bb},  // 判
    {0x5225, 0x95ca},  // 別
    {0x529b, 0x97cd},  // 力
    {0x52a0, 0x89c1},  // 加
    {0x52d5, 0x93ae},  // 動
    {0x53ca, 0x8b79},  // 及
    {0x540d, 0x96bc},  // 名
    {0x542b, 0x8adc},  // 含
    {0x5728, 0x8ddd},  // 在
    {0x5909, 0x95cf},  // 変
    {0x5916, 0x8a4f},  // 外
    {0x5931, 0x8eb8},  // 失
    {0x5b50, 0x8e71},  // 子
    {0x5b58, 0x91b6},  // 存
    {0x5b9a, 0x92e8},  // 定
    {0x5bfe, 0x91ce},  // 対
    {0x5f0f, 0x8eae},  // 式
    {0x5f35, 0x92a3},  // 張
    {0x5f62, 0x8c60},  // 形
    {0x5fc5, 0x954b},  // 必
    {0x5fdc, 0x899e},  // 応
    {0x6210, 0x90ac},  // 成
    {0x62e1, 0x8a67},  // 拡
    {0x6307, 0x8e77},  // 指
    {0x63db, 0x8ab7},  // 換
    {0x6557, 0x9473},  // 敗
    {0x6570, 0x9094},  // 数
    {0x65b9, 0x95fb},  // 方
    {0x6642, 0x8e9e},  // 時
    {0x66f8, 0x8f91},  // 書
    {0x6cd5, 0x9640},  // 法
    {0x7406, 0x979d},  // 理
    {0x751f, 0x90b6},  // 生
    {0x7528, 0x9770},  // 用
    {0x78ba, 0x8a6d},  // 確
    {0x81ea, 0x8ea9},  // 自
    {0x884c, 0x8d73},  // 行
    {0x8907, 0x95a1},  // 複
    {0x8a8d, 0x9446},  // 認
    {0x8aad, 0x93c7},  // 読
    {0x8fbc, 0x8d9e},  // 込
    {0x958b, 0x8a4a},  // 開
    {0x9808, 0x907b},  // 須
    {0xff08, 0x8169},  // （
    {0xff09, 0x816a},  // ）
    {0xff11, 0x8250},  // １
    {0xff12, 0x8251},  // ２
    {0xff13, 0x8252},  // ３
    {0xff1a, 0x8146},  // ：
};

// The code point that begins text, and how many bytes it takes; a byte that
// does not begin a well-formed character counts as one unknown character.
std::uint32_t decode_utf8(std::string_view text, std::size_t* length) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char first = byte(0);
  std::size_t size = first >= 0xf0 ? 4 : first >= 0xe0 ? 3 : first >= 0xc0 ? 2 : 1;
  *length = 1;
  if (size == 1 || size > text.size())
    return first < 0x80 ? first : 0xfffd;
  std::uint32_t code = first & (0x7fU >> size);
  for (std::size_t i = 1; i < size; ++i) {
    if ((byte(i) & 0xc0) != 0x80)
      return 0xfffd;
    code = (code << 6) | (byte(i) & 0x3fU);
  }
  *length = size;
  return code;
}

}  // namespace

char* write_cp932(char* out, std::string_view utf8) {
  while (!utf8.empty()) {
    std::size_t length = 0;
    std::uint32_t code = decode_utf8(utf8, &length);
    utf8.remove_prefix(length);
    if (code < 0x80) {
      *out++ = static_cast<char>(code);
      continue;
    }
    const auto* found = std::lower_bound(std::begin(kCodes), std::end(kCodes), code,
                                         [](const CharacterCode& entry, std::uint32_t c) { return entry.unicode < c; });
    if (found == std::end(kCodes) || found->unicode != code) {
      *out++ = '?';
      continue;
    }
    *out++ = static_cast<char>(found->cp932 >> 8);
    *out++ = static_cast<char>(found->cp932 & 0xff);
  }
  return out;
}
