/*
 * Builds the two tables that describe the keyboard: key records for looking a KeyWord up, and
 * labels for drawing the Face. Both are spread out from one list, kFaceKeys, so a function's
 * record and its label share group and column and cannot drift apart. keyRecords and faceLabels
 * copy the list in its order and append an end mark. To change, add or move a key, edit the list;
 * the two exported arrays follow.
 */
#include "scientific/key_table.h"

#include <cstdint>

namespace scientific {
namespace {

using shell::KeyWord;
using shell::OperandType;

// In program entry a takesOperand key opens a step, a middleKey can stand between it and the last
// key or alone, and a plain key completes the step: STO + 1 is t1, t2, t3.
constexpr OperandType t1 = OperandType::takesOperand;
constexpr OperandType t2 = OperandType::middleKey;
constexpr OperandType t3 = OperandType::plain;

// One function: its record and its Face label together.
struct FaceKey {
  KeyWord key;
  // Groups run in threes for one row of keys: upper functions, plain keys, lower functions. The
  // key 8 stands in column 8 as 4938h (group 1, Sci), 0938h (group 2, the digit) and 8938h (group
  // 3, Rad).
  uint8_t group;
  uint8_t column;
  // Step text, empty for OFF and the prefix keys. It can differ from the Face label: x^2 in a step
  // is drawn with the square sign on the Face.
  const char* name;
  OperandType type;
  const char* label;
};

// The size is fixed by kKeyRecordCount: one row too many does not compile, while a missing one
// leaves a zeroed entry whose key 0 reads as the end mark. Some literals are split, as in "\x1A"
// "Deg", because a hex escape swallows every hex digit after it, and D, e and F are such digits.
constexpr FaceKey kFaceKeys[kKeyRecordCount] = {
    // Key row 1: 1 .. 0.
    {0x4231, 1, 1, "A", t3, "A"},
    {0x4332, 1, 2, "B", t3, "B"},
    {0x4433, 1, 3, "C", t3, "C"},
    {0x4534, 1, 4, "D", t3, "D"},
    {0x4635, 1, 5, "E", t3, "E"},
    {0x4736, 1, 6, "\xE3", t3, "\xE3"},
    {0x4837, 1, 7, "Fix", t1, "FIX"},
    {0x4938, 1, 8, "Sci", t1, "SCI"},
    {0x4A39, 1, 9, "Eng", t1, "ENG"},
    {0x4B30, 1, 10, "x\xF3y", t3, "x\xF3y"},
    {0x0231, 2, 1, "\xFBx", t3, "\xFBx"},
    {0x0332, 2, 2, "e^x", t3, "e^x"},
    {0x0433, 2, 3, "10^x", t3, "10^x"},
    {0x0534, 2, 4, "y^x", t3, "y^x"},
    {0x0635, 2, 5, "1/x", t3, "1/x"},
    {0x0736, 2, 6, "ChS", t3, "ChS"},
    {0x0837, 2, 7, "7", t3, "7"},
    {0x0938, 2, 8, "8", t3, "8"},
    {0x0A39, 2, 9, "9", t3, "9"},
    {0x0B30, 2, 10, "+", t2, "+"},
    {0x8231, 3, 1, "x^2", t3, "x\xFD"},
    {0x8332, 3, 2, "Ln", t3, "LN"},
    {0x8433, 3, 3, "Log", t3, "LOG"},
    {0x8534, 3, 4, "%", t3, "%"},
    {0x8635, 3, 5, "\x7F%", t3, "\x7F%"},
    {0x8736, 3, 6, "Abs", t3, "ABS"},
    {0x8837, 3, 7, "Deg", t3, "DEG"},
    {0x8938, 3, 8, "Rad", t3, "RAD"},
    {0x8A39, 3, 9, "Grd", t3, "GRD"},
    {0x8B30, 3, 10, "x<0", t3, "x<0"},
    // Key row 2: Q .. P.
    {0x5071, 4, 1, "Lbl", t1, "LBL"},
    {0x5177, 4, 2, "Hyp", t1, "HYP"},
    {0x5265, 4, 3, "x\x1D(i)", t3, "x\x1D(I)"},
    {0x5372, 4, 4, "(I)", t3, "(i)"},
    {0x5474, 4, 5, "I", t3, "I"},
    {0x5579, 4, 6, "\x1AR", t3, "x\x1AR"},
    {0x5675, 4, 7, "x\x1DI", t3, "x\x1DI"},
    {0x5769, 4, 8, "Dse", t3, "DSE"},
    {0x586F, 4, 9, "Isg", t3, "ISG"},
    {0x5970, 4, 10, "x>y", t3, "x>y"},
    {0x1071, 5, 1, "Sst", t3, "SST"},
    {0x1177, 5, 2, "Gto", t3, "GTO"},
    {0x1265, 5, 3, "Sin", t3, "SIN"},
    {0x1372, 5, 4, "Cos", t3, "COS"},
    {0x1474, 5, 5, "Tan", t3, "TAN"},
    {0x1579, 5, 6, "EEx", t3, "EEX"},
    {0x1675, 5, 7, "4", t3, "4"},
    {0x1769, 5, 8, "5", t3, "5"},
    {0x186F, 5, 9, "6", t3, "6"},
    {0x1970, 5, 10, "*", t2, "*"},
    {0x9071, 6, 1, "Bst", t3, "BST"},
    {0x9177, 6, 2, "Hyp-1", t1, "HYP-1"},
    {0x9265, 6, 3, "Sin-1", t3, "SIN-1"},
    {0x9372, 6, 4, "Cos-1", t3, "COS-1"},
    {0x9474, 6, 5, "Tan-1", t3, "TAN-1"},
    {0x9579, 6, 6, "\x1AP", t3, "x\x1AP"},
    {0x9675, 6, 7, "SF", t1, "SF"},
    {0x9769, 6, 8, "CF", t1, "CF"},
    {0x986F, 6, 9, "F?", t1, "F?"},
    {0x9970, 6, 10, "x>0", t3, "x>0"},
    // Key row 3: A .. ;, with the ENTER box in column 6 (it has no lower function).
    {0x5E61, 7, 1, "Pse", t3, "PSE"},
    {0x5F73, 7, 2, "\xE4", t3, "\xE4"},
    {0x6064, 7, 3, "Prgm", t3, "PGRM"},
    {0x6166, 7, 4, "Reg", t3, "REG"},
    {0x6267, 7, 5, "Prefix", t3, "PRFX"},
    {0x6368, 7, 6, "Ran#", t3, "RAN#"},
    {0x646A, 7, 7, "Py,x", t3, "Py,x"},
    {0x656B, 7, 8, "\x1AH.ms", t3, "x\x1AHms"},
    {0x666C, 7, 9, "\x1ARad", t3, "x\x1ARad"},
    {0x673B, 7, 10, "x<>y", t3, "x<>y"},
    {0x1E61, 8, 1, "R/S", t3, "R/S"},
    {0x1F73, 8, 2, "Gsb", t1, "GSB"},
    {0x2064, 8, 3, "R\x19", t3, "R\x19"},
    {0x2166, 8, 4, "x\x1Dy", t3, "x\x1Dy"},
    {0x2267, 8, 5, "\x1B", t3, "\x1B"},
    {0x2368, 8, 6, "ENTER", t3, "ENTER"},
    {0x246A, 8, 7, "1", t3, "1"},
    {0x256B, 8, 8, "2", t3, "2"},
    {0x266C, 8, 9, "3", t3, "3"},
    {0x002D, 8, 10, "-", t2, "-"},
    {0x9E61, 9, 1, "P/R", t3, "P/R"},
    {0x9F73, 9, 2, "Rtn", t3, "RTN"},
    {0xA064, 9, 3, "R\x18", t3, "R\x18"},
    {0xA166, 9, 4, "Rnd", t3, "RND"},
    {0xA267, 9, 5, "Clx", t3, "CLx"},
    {0xA46A, 9, 7, "Cy,x", t3, "Cy,x"},
    {0xA56B, 9, 8, "\x1AH", t3, "x\x1AH"},
    {0xA66C, 9, 9,
     "\x1A"
     "Deg",
     t3,
     "\x1A"
     "DEG"},
    {0xA73B, 9, 10, "x<>0", t3, "x<>0"},
    // Key row 4: Z .. /; the ENTER box goes on through column 6, whose lower label is LstX.
    {0x6F76, 10, 4, "Frac", t3, "FRAC"},
    {0x726D, 10, 7, "x!", t3, "x!"},
    {0x732C, 10, 8, "y,r", t3, "y,r"},
    {0x742E, 10, 9, "L.R.", t3, "L.R."},
    {0x752F, 10, 10, "x=y", t3, "x=y"},
    {0x2C7A, 11, 1, "", t3, "OFF"},
    {0x2D78, 11, 2, "", t3,
     "\xAF"
     "F\xAE"},
    {0x2E63, 11, 3, "", t3,
     "\xAF"
     "G\xAE"},
    {0x2F76, 11, 4, "Sto", t1, "STO"},
    {0x3062, 11, 5, "Rcl", t1, "RCL"},
    {0x326D, 11, 7, "0", t3, "0"},
    {0x332C, 11, 8, ".", t2, "."},
    {0x342E, 11, 9, "\xE4+", t3, "\xE4+"},
    {0x352F, 11, 10, "\xF6", t2, "\xF6"},
    {0xAF76, 12, 4, "Int", t3, "INT"},
    {0xB16E, 12, 6, "Lstx", t3, "LstX"},
    {0xB26D, 12, 7, "xbar", t3, "xbar"},
    {0xB32C, 12, 8, "s", t3, "S"},
    {0xB42E, 12, 9, "\xE4-", t3, "\xE4-"},
    {0xB52F, 12, 10, "x=0", t3, "x=0"},
};

constexpr std::array<shell::KeyRecord, kKeyRecordCount + 1> keyRecords() {
  std::array<shell::KeyRecord, kKeyRecordCount + 1> records{};
  for (int i = 0; i < kKeyRecordCount; ++i) {
    const FaceKey& k = kFaceKeys[i];
    records[i] = shell::KeyRecord{k.key, k.group, k.column, k.name, k.type};
  }
  // Only the key of 0 marks the end; an empty name does not, since OFF and the prefix keys have
  // one too.
  records[kKeyRecordCount] = shell::KeyRecord{0, 0, 0, "", OperandType::unset};
  return records;
}

constexpr std::array<shell::FaceLabel, kKeyRecordCount + 1> faceLabels() {
  std::array<shell::FaceLabel, kKeyRecordCount + 1> labels{};
  for (int i = 0; i < kKeyRecordCount; ++i) {
    const FaceKey& k = kFaceKeys[i];
    labels[i] = shell::FaceLabel{k.group, k.column, k.label};
  }
  // Group 0 and a null label occur in no row of the list, so they can mark the end.
  labels[kKeyRecordCount] = shell::FaceLabel{0, 0, nullptr};
  return labels;
}

}  // namespace

// Both initialisers are constant expressions, so the tables are filled before any dynamic
// initialisation runs and other static objects can use them.
const std::array<shell::KeyRecord, kKeyRecordCount + 1> kKeyTable = keyRecords();
const std::array<shell::FaceLabel, kKeyRecordCount + 1> kFaceLabels = faceLabels();

}  // namespace scientific
