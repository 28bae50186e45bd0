#pragma once
// The memory record of a receiver that reads and writes a memory whole (the memory-content
// command, 1A): which field lies where and how its bytes are coded, as data, so that one
// decoder, one encoder and one checker (record_codec.h) serve every model. A model's format
// also says how a memory's one flat number becomes the bank (or group) and channel its record
// and frames carry (memory_places.h), how it clears a memory, and what its names may hold.

#include <cstdint>
#include <span>
#include <string_view>

namespace chanbox {

/// What a field of a record is. chanbox reads and changes the address, the frequency, the mode
/// and filter and the name; every other field is kept byte for byte as the receiver gave it.
enum class RecordField : uint8_t {
  kBank,              // the bank (IC-R8500) or group (IC-R8600)
  kChannel,           // the channel in it, or the memory number where there are no banks
  kSelect,            // scan select
  kFrequency,         //
  kMode,              // one of the model's mode bytes (its modes table)
  kFilter,            //
  kDuplex,            //
  kOffset,            // the duplex offset
  kTuningStep,        //
  kProgrammableStep,  //
  kAttenuator,        //
  kPreamp,            //
  kAntenna,           //
  kIpPlus,            //
  kScan,              // scan select and skip (IC-R8500)
  kName,              //
  kModeTail,          // bytes that only some modes carry, after the fixed part
};

/// How a field's bytes are coded.
enum class FieldEncoding : uint8_t {
  kBcdNumber,     // packed BCD, the high pair first: 00 39 is 39
  kBcdFrequency,  // five packed BCD bytes, the 1 Hz and 10 Hz digits first
  kBcdOffset,     // packed BCD, the lowest pair first, from the field's unit (100 Hz) up
  kByte,          // one byte, any value but the frame's own FD and FE
  kOneOf,         // one byte, one of `values`
  kText,          // characters, padded as the model's NameRules say
  kOpaque,        // bytes kept as they are
};

/// Where a number field's values lie, both ends included, in steps of `multiple_of`; an empty
/// range (the default) checks nothing but the BCD.
struct NumberRange {
  int low = 0;
  int high = -1;
  int multiple_of = 1;
  constexpr bool Given() const { return high >= low; }
};

/// One field: `length` bytes from `offset` (counted from the record's first byte, the one after
/// the sub-command). For kModeTail `length` is the most bytes a tail has.
struct RecordFieldLayout {
  RecordField field;
  int offset = 0;
  int length = 1;
  FieldEncoding encoding = FieldEncoding::kByte;
  std::span<const uint8_t> values = {};  // kOneOf
  NumberRange range = {};                // kBcdNumber, kBcdOffset: where a source gives one
};

/// Which characters a model's names can show.
enum class NameCharacters : uint8_t {
  kCapitalsDigitsSpace,  // A-Z, 0-9 and space
  kPrintableAscii,       // 20 to 7E
};

/// A model's memory names.
struct NameRules {
  int length = 0;     // characters; the record's name field is this long
  uint8_t pad = ' ';  // what a name shorter than that is padded with when written
  NameCharacters characters = NameCharacters::kPrintableAscii;
  /// Letters only up to this position (1-based), digits and spaces after it; 0: anywhere.
  int letters_up_to = 0;
  /// What a character the model cannot show is written as.
  char stand_in = '?';
};

/// Banks (or groups) whose channels share one range. A memory's flat number is
/// bank * MemoryRecordFormat::bank_factor + channel (the channel alone where there are no
/// banks).
struct MemoryBlock {
  int first_bank = 0;
  int last_bank = 0;
  int first_channel = 0;
  int last_channel = 0;
  /// How the receiver names these banks ("PROG"); empty for plain numbered ones.
  std::string_view bank_name = {};
  /// How the receiver shows these channels, one name each from first_channel on ("P1", "P2");
  /// empty where it shows their numbers.
  std::span<const std::string_view> channel_names = {};
  /// Part of a backup of the whole receiver. The others (scan edges, the receiver's own
  /// banks) are read only where asked for.
  bool in_backup = true;
  /// A memory clear empties them; where not, a memory there is only ever written.
  bool clearable = true;
  /// Channels reach up to a size the user sets on the receiver (last_channel is the most the
  /// frames can name): a channel beyond it is refused.
  bool sized_by_receiver = false;
};

/// How the model clears a memory.
enum class MemoryClearForm : uint8_t {
  kSelectThenClear,  // select-memory (08) with the memory's number, then memory clear (0B)
  kEmptyRecord,      // the memory-content write with the memory's address and FF alone
};

/// Everything of a model's memory-content command.
struct MemoryRecordFormat {
  uint8_t read_subcommand = 0x00;   // 1A <read> <address> asks for a record
  uint8_t write_subcommand = 0x00;  // 1A <write> <record> stores one
  /// The sub-commands a read's answer may carry before the record.
  std::span<const uint8_t> answer_subcommands = {};
  /// BCD bytes of the bank (or group) in an address, before the channel's two; 0: no banks.
  int bank_bytes = 0;
  int bank_factor = 0;
  /// "bank" or "group", as the receiver calls them.
  std::string_view bank_word = {};
  std::span<const MemoryBlock> blocks = {};
  /// The fields in order, the address first (kBank where there are banks, kChannel).
  std::span<const RecordFieldLayout> fields = {};
  /// The mode bytes whose records may carry a kModeTail field; records of any other mode end
  /// with the fixed part.
  std::span<const uint8_t> tail_modes = {};
  /// The fixed part of a record a memory gets where none was read: its address, frequency,
  /// mode, filter and name are set on every write, the rest is the model's neutral setting.
  std::span<const uint8_t> default_record = {};
  NameRules names = {};
  MemoryClearForm clear = MemoryClearForm::kEmptyRecord;
};

}  // namespace chanbox
