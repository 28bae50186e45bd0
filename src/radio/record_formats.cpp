// The memory records of the memory-content receivers, as their own documents lay them out.
// Offsets count from the record's first byte, the one after the sub-command (1A 00, 1A 01).
// Sources, as named beside each fact:
//   R75 manual      IC-R75 instruction manual, p.41 (command table), p.42 (1A 00 data example)
//   R8500 manual    IC-R8500 instruction manual, p.35 (command table), p.36 (1A 00 example,
//                   clear, special banks)
//   R8600 guide     IC-R8600 CI-V reference guide, p.14 (memory content, clear, DCR block)
//   DF4OR           Ekki Plicht's CI-V pages, civ-p4301 (IC-R75 1A), civ-p4302 (IC-R8500 1A)
//   wfview          rigs/IC-R8600.rig (MemFormat) and src/radio/icomcommander.cpp (parseMemory)
//   Hamlib          rigs/icom/icr75.c
// Where they disagree or say nothing, the field is kept byte for byte as read (kByte, kOpaque)
// and only what chanbox changes is ever replaced.

#include "radio/record_formats.h"

#include <string_view>

namespace chanbox {
namespace {

using F = RecordField;
using E = FieldEncoding;

// The answer to a read carries the read's own sub-command, 00.
constexpr uint8_t kSubcommandZero[] = {0x00};

// ---- IC-R75: 21 bytes, memories 0001-0099, P1 0100 and P2 0101 ----------------------------

constexpr uint8_t kOffOn[] = {0x00, 0x01};
constexpr uint8_t kThreeFilterBytes[] = {0x01, 0x02, 0x03};  // wide, normal, narrow
// Attenuator 00 off / 20 on, preamp 00 / 01 P1 / 02 P2, antenna 00 ANT1 / 01 ANT2 (R75 manual
// p.42; DF4OR and Hamlib icr75.c code them otherwise, so a value read is kept as it is).
constexpr uint8_t kR75Attenuator[] = {0x00, 0x20};
constexpr uint8_t kR75Preamp[] = {0x00, 0x01, 0x02};
constexpr uint8_t kR75Antenna[] = {0x00, 0x01};

constexpr RecordFieldLayout kR75Fields[] = {
    {F::kChannel, 0, 2, E::kBcdNumber},                // 00 39 is memory 39 (R75 manual p.42)
    {F::kSelect, 2, 1, E::kOneOf, kOffOn},             // R75 manual p.42
    {F::kFrequency, 3, 5, E::kBcdFrequency},           // 1 Hz digits first (R75 manual p.42)
    {F::kMode, 8, 1, E::kByte},                        // the 06 table's bytes (R75 manual p.41)
    {F::kFilter, 9, 1, E::kOneOf, kThreeFilterBytes},  // 01 to 03 in the record (p.42 example)
    {F::kAttenuator, 10, 1, E::kOneOf, kR75Attenuator},
    {F::kPreamp, 11, 1, E::kOneOf, kR75Preamp},
    {F::kAntenna, 12, 1, E::kOneOf, kR75Antenna},
    {F::kName, 13, 8, E::kText},  // eight ASCII characters (R75 manual p.42; DF4OR)
};
constexpr std::string_view kR75EdgeNames[] = {"P1", "P2"};
constexpr MemoryBlock kR75Blocks[] = {
    {.first_channel = 1, .last_channel = 99},
    // The program-scan edges, read and written like memories (R75 manual p.41: 0100 = P1,
    // 0101 = P2).
    {.first_channel = 100, .last_channel = 101, .channel_names = kR75EdgeNames, .in_backup = false},
};
// Memory 0, select off, no frequency, LSB with the normal filter, attenuator, preamp and
// antenna at their first setting, no name: what a write starts from where nothing was read.
constexpr uint8_t kR75Default[] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00,
                                   0x00, 0x00, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20};

// ---- IC-R8500: 23 bytes, bank (1 BCD) and channel (2 BCD) -----------------------------------

constexpr uint8_t kR8500Attenuator[] = {0x00, 0x10, 0x20, 0x30};  // dB (R8500 manual p.36)
constexpr uint8_t kR8500Scan[] = {0x00, 0x01, 0x02, 0x03};        // select and skip (p.36)
// 1A 01 reads, and whether its answer carries 00 or 01 is not said: either is taken.
constexpr uint8_t kR8500AnswerSubcommands[] = {0x00, 0x01};
constexpr RecordFieldLayout kR8500Fields[] = {
    {F::kBank, 0, 1, E::kBcdNumber},     // 00-24 (R8500 manual p.36; DF4OR civ-p4302)
    {F::kChannel, 1, 2, E::kBcdNumber},  // 01 23 is channel 123 (p.36 example)
    {F::kFrequency, 3, 5, E::kBcdFrequency},
    {F::kMode, 8, 1, E::kByte},
    {F::kFilter, 9, 1, E::kOneOf, kThreeFilterBytes},
    {F::kTuningStep, 10, 1, E::kBcdNumber, {}, {0, 13}},  // 13 = programmable (DF4OR)
    // Always present, 0.5-199.5 kHz in 0.5 kHz steps, 100 Hz units lowest pair first
    // (95 19 = 199.5 kHz: p.36 example; DF4OR).
    {F::kProgrammableStep, 11, 2, E::kBcdOffset, {}, {5, 1995, 5}},
    {F::kAttenuator, 13, 1, E::kOneOf, kR8500Attenuator},
    {F::kScan, 14, 1, E::kOneOf, kR8500Scan},
    {F::kName, 15, 8, E::kText},  // eight characters (p.36 example "IC-R8500"; DF4OR)
};
// PROG's channels 00-19 are 0P1, 0P2 ... 9P2 (R8500 manual p.36).
constexpr std::string_view kR8500EdgeNames[] = {"0P1", "0P2", "1P1", "1P2", "2P1", "2P2", "3P1",
                                                "3P2", "4P1", "4P2", "5P1", "5P2", "6P1", "6P2",
                                                "7P1", "7P2", "8P1", "8P2", "9P1", "9P2"};
constexpr MemoryBlock kR8500Blocks[] = {
    // Banks 00-19; how many channels each has is set on the receiver (DF4OR: 00-39 unless
    // set; the manual's example writes channel 123). Every channel a bank of the receiver's
    // 1000 memories could have is named; the receiver refuses those beyond the bank's size.
    {.first_bank = 0,
     .last_bank = 19,
     .first_channel = 0,
     .last_channel = 999,
     .sized_by_receiver = true},
    // Bank 23, PROG: the program-scan edges. Only ever written: no source says a clear of them
    // is taken.
    {.first_bank = 23,
     .last_bank = 23,
     .first_channel = 0,
     .last_channel = 19,
     .bank_name = "PROG",
     .channel_names = kR8500EdgeNames,
     .in_backup = false,
     .clearable = false},
};
// FM with the wide filter, 10 Hz steps, programmable step 0.5 kHz, no attenuator, no scan
// mark, no name.
constexpr uint8_t kR8500Default[] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                     0x05, 0x01, 0x00, 0x05, 0x00, 0x00, 0x00, 0x20,
                                     0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20};

// ---- IC-R8600: 41 bytes and a mode's tail, group (2 BCD) and channel (2 BCD) ----------------

constexpr uint8_t kR8600Select[] = {0x00, 0x01, 0x02, 0x03};      // OFF, SEL1-SEL3 (R8600 guide)
constexpr uint8_t kR8600Attenuator[] = {0x00, 0x10, 0x20, 0x30};  // dB (wfview; Hamlib)
constexpr uint8_t kR8600Antenna[] = {0x00, 0x01, 0x02};           // ANT1-ANT3 (wfview)
constexpr RecordFieldLayout kR8600Fields[] = {
    // Positions 1-41 as the R8600 guide p.14 numbers them, the same as wfview's MemFormat.
    {F::kBank, 0, 2, E::kBcdNumber},
    {F::kChannel, 2, 2, E::kBcdNumber},
    {F::kSelect, 4, 1, E::kOneOf, kR8600Select},
    {F::kFrequency, 5, 5, E::kBcdFrequency},
    {F::kMode, 10, 1, E::kByte},
    {F::kFilter, 11, 1, E::kOneOf, kThreeFilterBytes},
    {F::kDuplex, 12, 1, E::kByte},       // its low nibble: off, -, + (Hamlib's codes)
    {F::kOffset, 13, 4, E::kBcdOffset},  // from the 100 Hz digit (Hamlib icr8600.c)
    // Two bytes the guide calls the tuning step and wfview reads as on/off then the step's
    // code: kept as read.
    {F::kTuningStep, 17, 2, E::kOpaque},
    {F::kProgrammableStep, 19, 2, E::kBcdNumber},
    {F::kAttenuator, 21, 1, E::kOneOf, kR8600Attenuator},
    {F::kPreamp, 22, 1, E::kOneOf, kOffOn},
    {F::kAntenna, 23, 1, E::kOneOf, kR8600Antenna},
    {F::kIpPlus, 24, 1, E::kOneOf, kOffOn},
    {F::kName, 25, 16, E::kText},  // 16 characters (wfview; Hamlib icr8600.c)
    // Tone, digital squelch and code bytes: the guide's DCR block is 7, wfview writes 2 to 8
    // by mode, or none where the feature is off. Kept as read, length and all.
    {F::kModeTail, 41, 8, E::kOpaque},
};
// FM, P25, D-STAR, dPMR, NXDN-VN, NXDN-N and DCR carry a tail; the others end at byte 41
// (R8600 guide p.14; an owner's report on chirp_devel, 2017; wfview parseMemory).
constexpr uint8_t kR8600TailModes[] = {0x05, 0x16, 0x17, 0x18, 0x19, 0x20, 0x21};
constexpr MemoryBlock kR8600Blocks[] = {
    {.first_bank = 0, .last_bank = 99, .first_channel = 0, .last_channel = 99},
    // Groups 0100 and 0101 exist and are cleared like the others (R8600 guide p.14); what
    // they hold is not said, so a whole backup leaves them out.
    {.first_bank = 100,
     .last_bank = 101,
     .first_channel = 0,
     .last_channel = 99,
     .in_backup = false},
    // Group 0102, the program-scan edges, which the receiver does not clear (guide p.14).
    {.first_bank = 102,
     .last_bank = 102,
     .first_channel = 0,
     .last_channel = 99,
     .bank_name = "program-scan edges",
     .in_backup = false,
     .clearable = false},
};
// Select off, FM with filter 1, no duplex, no offset, the step bytes at 00, no attenuator,
// preamp, IP+, antenna 1, no name, no tail.
constexpr uint8_t kR8600Default[] = {
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x01, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x20, 0x20,
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20};

}  // namespace

const MemoryRecordFormat kIcR75Record = {
    // 1A 00 <memory> reads, 1A 00 <record> writes (R75 manual p.42: "when reading data, w-o
    // are not required"); the answer carries 00 (Hamlib icr75.c).
    .read_subcommand = 0x00,
    .write_subcommand = 0x00,
    .answer_subcommands = kSubcommandZero,
    .bank_bytes = 0,
    .bank_factor = 0,
    .blocks = kR75Blocks,
    .fields = kR75Fields,
    .default_record = kR75Default,
    // Space, 0-9 and A-Z, the 7th and 8th no letters (R75 manual p.42; DF4OR). Padded with
    // spaces as the manual's example is ("DXSPOT 1"); Hamlib pads with 00, which is read as
    // padding too.
    .names = {.length = 8,
              .pad = ' ',
              .characters = NameCharacters::kCapitalsDigitsSpace,
              .letters_up_to = 6,
              .stand_in = ' '},
    // Select-memory then memory clear (R75 manual p.41); no source gives 1A 00 <memory> FF.
    .clear = MemoryClearForm::kSelectThenClear,
};

const MemoryRecordFormat kIcR8500Record = {
    // Written with 1A 00, read with 1A 01 (R8500 manual p.35; DF4OR civ-p4302).
    .read_subcommand = 0x01,
    .write_subcommand = 0x00,
    .answer_subcommands = kR8500AnswerSubcommands,
    .bank_bytes = 1,
    .bank_factor = 1000,
    .bank_word = "bank",
    .blocks = kR8500Blocks,
    .fields = kR8500Fields,
    .default_record = kR8500Default,
    // "Extended ASCII possible" (DF4OR), its table not found: printable ASCII, space-padded.
    .names = {.length = 8, .pad = ' ', .characters = NameCharacters::kPrintableAscii},
    .clear = MemoryClearForm::kEmptyRecord,  // 1A 00 bn m1 m2 FF (R8500 manual p.36)
};

const MemoryRecordFormat kIcR8600Record = {
    .read_subcommand = 0x00,
    .write_subcommand = 0x00,
    .answer_subcommands = kSubcommandZero,
    .bank_bytes = 2,
    .bank_factor = 100,
    .bank_word = "group",
    .blocks = kR8600Blocks,
    .fields = kR8600Fields,
    .tail_modes = kR8600TailModes,
    .default_record = kR8600Default,
    // Padded with spaces (wfview); the allowed set is not found: printable ASCII.
    .names = {.length = 16, .pad = ' ', .characters = NameCharacters::kPrintableAscii},
    .clear = MemoryClearForm::kEmptyRecord,  // 1A 00 gg gg cc cc FF (R8600 guide p.14)
};

}  // namespace chanbox
