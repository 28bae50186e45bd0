// The one record codec over the memory-content receivers' layouts: every byte of a record read
// goes back as it came, a channel's own fields are all a write changes, and a record that fits
// no layout is named, never taken for a memory's content.

#include "radio/record_codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "radio/bcd.h"
#include "radio/memory_places.h"
#include "radio/record_fields.h"

namespace chanbox {
namespace {

class EveryRecordModel : public ::testing::TestWithParam<const char*> {
 protected:
  const ReceiverDescription& model() const { return *FindReceiverModel(GetParam()); }
  const MemoryRecordFormat& format() const { return *model().record; }
  const RecordFieldLayout& Field(RecordField field) const { return *FindField(format(), field); }
  int Memory() const { return model().memories.first + 1; }
  // A frequency the model can be set to, with digits in every byte but the highest.
  Frequency SomeFrequency() const {
    return model().AtReceiver(Frequency::FromHz(model().settable.front().low.hz() + 12'345));
  }
  // The model's default record for Memory(), with SomeFrequency(): one it takes.
  Bytes Record() const {
    Bytes record(format().default_record.begin(), format().default_record.end());
    const Bytes address = *RecordAddress(format(), Memory());
    std::copy(address.begin(), address.end(), record.begin());
    SetFieldNumber(Field(RecordField::kFrequency), SomeFrequency().hz(), record);
    return record;
  }
  // The record as the receiver gave it, then as a write of its channel sends it back.
  Bytes ReadThenWritten(const Bytes& record) const {
    const RecordReading reading = ReadRecord(model(), Memory(), record);
    if (!reading.content) return {};
    const RecordWrite write = RecordToWrite(model(), Memory(), *reading.content);
    EXPECT_EQ(write.fault, "");
    return write.record;
  }
};

INSTANTIATE_TEST_SUITE_P(Models, EveryRecordModel,
                         ::testing::Values("IC-R75", "IC-R8500", "IC-R8600"), [](const auto& info) {
                           std::string name = info.param;
                           for (char& ch : name) ch = ch == '-' ? '_' : ch;
                           return name;
                         });

bool IsBcd(FieldEncoding encoding) {
  return encoding == FieldEncoding::kBcdNumber || encoding == FieldEncoding::kBcdFrequency ||
         encoding == FieldEncoding::kBcdOffset;
}

TEST_P(EveryRecordModel, GivesBackEveryByteOfARecordAsItWasRead) {
  ASSERT_EQ(ReadThenWritten(Record()), Record());
  // Each byte after the address, one at a time, through values chanbox models and values no
  // source lists (the receiver's own are kept whatever they are).
  const uint8_t kValues[] = {0x00, 0x01, 0x03, 0x09, 0x10, 0x20, 0x42, 0x7E, 0x99, 0xA5, 0xFF};
  for (const RecordFieldLayout& layout : format().fields) {
    if (layout.field == RecordField::kBank || layout.field == RecordField::kChannel) continue;
    if (layout.field == RecordField::kModeTail) continue;
    for (int at = layout.offset; at < layout.offset + layout.length; ++at) {
      for (uint8_t value : kValues) {
        if (IsBcd(layout.encoding) && !IsPackedBcd(value)) continue;
        Bytes record = Record();
        record[static_cast<size_t>(at)] = value;
        EXPECT_EQ(RecordFault(model(), record, RecordOrigin::kReceiver), std::nullopt)
            << "byte " << at + 1 << " = " << HexPair(value);
        EXPECT_EQ(ReadThenWritten(record), record) << "byte " << at + 1 << " = " << HexPair(value);
      }
    }
  }
}

TEST_P(EveryRecordModel, KeepsAModesTailWhereTheModeHasOne) {
  const RecordFieldLayout* tail = FindField(format(), RecordField::kModeTail);
  if (tail == nullptr) GTEST_SKIP() << "no mode tail";
  for (uint8_t mode : format().tail_modes) {
    for (int length = 0; length <= tail->length; ++length) {
      Bytes record = Record();
      record[static_cast<size_t>(Field(RecordField::kMode).offset)] = mode;
      for (int n = 0; n < length; ++n) record.push_back(static_cast<uint8_t>(0x80 + n * 7));
      EXPECT_EQ(ReadThenWritten(record), record) << HexPair(mode) << " tail " << length;
    }
    Bytes longer = Record();
    longer[static_cast<size_t>(Field(RecordField::kMode).offset)] = mode;
    longer.resize(longer.size() + static_cast<size_t>(tail->length) + 1, 0x00);
    EXPECT_FALSE(ReadRecord(model(), Memory(), longer).content) << HexPair(mode);
  }
}

TEST_P(EveryRecordModel, AWriteReplacesOnlyWhatTheChannelChanges) {
  Bytes record = Record();
  // Fields chanbox does not model, set away from the default.
  for (const RecordFieldLayout& layout : format().fields) {
    if (layout.encoding == FieldEncoding::kOneOf && layout.field != RecordField::kFilter) {
      record[static_cast<size_t>(layout.offset)] = layout.values.back();
    }
  }
  const MemoryContent read = *ReadRecord(model(), Memory(), record).content;
  const auto differing = [&](const Bytes& written) {
    std::vector<RecordField> fields;
    for (const RecordFieldLayout& layout : format().fields) {
      if (FieldBytes(layout, written).size() != FieldBytes(layout, record).size() ||
          !std::equal(FieldBytes(layout, written).begin(), FieldBytes(layout, written).end(),
                      FieldBytes(layout, record).begin())) {
        fields.push_back(layout.field);
      }
    }
    return fields;
  };

  MemoryContent renamed = read;
  renamed.name = "NEW 12";
  const RecordWrite named = RecordToWrite(model(), Memory(), renamed);
  EXPECT_EQ(differing(named.record), std::vector<RecordField>{RecordField::kName});
  EXPECT_EQ(ReadRecord(model(), Memory(), named.record).content->name, "NEW 12");

  MemoryContent retuned = read;
  retuned.frequency = model().AtReceiver(Frequency::FromHz(SomeFrequency().hz() + 1'010));
  const RecordWrite tuned = RecordToWrite(model(), Memory(), retuned);
  EXPECT_EQ(differing(tuned.record), std::vector<RecordField>{RecordField::kFrequency});
  EXPECT_EQ(ReadRecord(model(), Memory(), tuned.record).content->frequency, retuned.frequency);

  // Another mode of the model, with a filter it takes.
  for (const ModeEncoding& encoding : model().modes) {
    if (encoding.mode == read.mode || encoding.filters.empty()) continue;
    MemoryContent remoded = read;
    remoded.mode = encoding.mode;
    remoded.filter = encoding.filters.back();
    const RecordWrite write = RecordToWrite(model(), Memory(), remoded);
    const MemoryContent back = *ReadRecord(model(), Memory(), write.record).content;
    EXPECT_EQ(back.mode, encoding.mode);
    EXPECT_EQ(back.filter, encoding.filters.back());
    for (RecordField field : differing(write.record)) {
      EXPECT_TRUE(field == RecordField::kMode || field == RecordField::kFilter)
          << FieldName(format(), field);
    }
  }
}

TEST_P(EveryRecordModel, AChannelWithoutARecordGetsTheModelsDefaults) {
  const MemoryContent channel{SomeFrequency(), model().modes.front().mode};
  const RecordWrite write = RecordToWrite(model(), Memory(), channel);
  ASSERT_EQ(write.fault, "");
  EXPECT_TRUE(write.from_default);
  ASSERT_EQ(write.record.size(), format().default_record.size());
  const MemoryContent back = *ReadRecord(model(), Memory(), write.record).content;
  EXPECT_EQ(back.frequency, SomeFrequency());
  EXPECT_EQ(back.mode, model().modes.front().mode);
  for (const RecordFieldLayout& layout : format().fields) {
    if (layout.field == RecordField::kBank || layout.field == RecordField::kChannel ||
        layout.field == RecordField::kFrequency || layout.field == RecordField::kMode ||
        layout.field == RecordField::kFilter || layout.field == RecordField::kModeTail) {
      continue;
    }
    for (int at = layout.offset; at < layout.offset + layout.length; ++at) {
      EXPECT_EQ(write.record[static_cast<size_t>(at)], format().default_record[size_t(at)])
          << FieldName(format(), layout.field);
    }
  }
}

TEST_P(EveryRecordModel, NamesARecordThatFitsNoLayoutAndTakesNoneOfItsContent) {
  const size_t frequency = static_cast<size_t>(Field(RecordField::kFrequency).offset);
  const size_t name = static_cast<size_t>(Field(RecordField::kName).offset);
  const Bytes address = *RecordAddress(format(), Memory());
  struct Case {
    std::string what;
    Bytes data;
  };
  std::vector<Case> cases;
  Bytes shorter = Record();
  shorter.pop_back();
  cases.push_back({"one byte short", shorter});
  Bytes longer = Record();  // in LSB, which has no tail
  longer[static_cast<size_t>(Field(RecordField::kMode).offset)] = 0x00;
  longer.push_back(0x00);
  cases.push_back({"one byte long", longer});
  Bytes not_bcd = Record();
  not_bcd[frequency] = 0x1A;
  cases.push_back({"frequency not BCD", not_bcd});
  Bytes frame_byte = Record();
  frame_byte[name] = 0xFD;
  cases.push_back({"FD inside", frame_byte});
  Bytes other = Record();
  const Bytes other_address = *RecordAddress(format(), Memory() + 1);
  std::copy(other_address.begin(), other_address.end(), other.begin());
  cases.push_back({"another memory's record", other});
  Bytes empty_other = other_address;
  empty_other.push_back(0xFF);
  cases.push_back({"another memory's empty answer", empty_other});
  cases.push_back({"the address alone", address});
  cases.push_back({"nothing", {}});
  for (const Case& c : cases) {
    const RecordReading reading = ReadRecord(model(), Memory(), c.data);
    EXPECT_FALSE(reading.content) << c.what;
    EXPECT_NE(reading.fault, "") << c.what;
  }
  // Nor is a faulty record kept with a channel ever sent.
  MemoryContent kept = *ReadRecord(model(), Memory(), Record()).content;
  kept.record = not_bcd;
  EXPECT_NE(RecordToWrite(model(), Memory(), kept).fault, "");

  Bytes empty = address;
  empty.push_back(0xFF);
  const RecordReading blank = ReadRecord(model(), Memory(), empty);
  ASSERT_TRUE(blank.content);
  EXPECT_FALSE(blank.content->frequency.InUse());
  EXPECT_TRUE(blank.content->record.empty());
}

TEST_P(EveryRecordModel, WritesNamesPaddedToTheModelsLengthAndSaysWhatIsChanged) {
  const NameRules& rules = format().names;
  const NameWriting short_name = NameToWrite(rules, "WX 1");
  ASSERT_EQ(short_name.bytes.size(), static_cast<size_t>(rules.length));
  EXPECT_EQ(short_name.bytes[4], rules.pad);
  EXPECT_EQ(rules.pad, ' ');
  EXPECT_EQ(short_name.written, "WX 1");
  EXPECT_FALSE(short_name.Changed());

  const NameWriting cut = NameToWrite(rules, std::string(rules.length + 3, '1'));
  EXPECT_TRUE(cut.cut);
  EXPECT_EQ(cut.written.size(), static_cast<size_t>(rules.length));

  const NameWriting accented = NameToWrite(rules, "M\xC3\xBCNST");
  EXPECT_EQ(accented.replaced, std::vector<std::string>{"\xC3\xBC"});

  // Padding as receivers and other tools write it: spaces, 00, FF; all FF is no name.
  const Bytes padded = {'W', 'W', 'V', 0x20, 0x00, 0xFF};
  EXPECT_EQ(ReadName(padded).text, "WWV");
  EXPECT_EQ(ReadName(Bytes(8, 0xFF)).text, "");
  const NameReading odd = ReadName(Bytes{'A', 0x01, 'B'});
  EXPECT_EQ(odd.text, "A?B");
  EXPECT_TRUE(odd.other_bytes);
}

TEST(IcR75Names, TakeCapitalsDigitsAndSpaceAndNoLettersInTheLastTwo) {
  const NameRules& rules = FindReceiverModel("IC-R75")->record->names;
  const NameWriting lower = NameToWrite(rules, "wwv 10");
  EXPECT_EQ(lower.written, "WWV 10");
  const NameWriting letters = NameToWrite(rules, "DXSPOTAB");
  EXPECT_EQ(letters.written, "DXSPOT");
  EXPECT_EQ(letters.replaced, (std::vector<std::string>{"A", "B"}));
}

TEST(RecordAddresses, NumberEachMemoryAsItsReceiverShowsIt) {
  const auto text = [](const char* model, int memory) {
    return MemoryPlaceText(*FindReceiverModel(model), memory);
  };
  EXPECT_EQ(text("IC-R75", 39), "memory 39");
  EXPECT_EQ(text("IC-R75", 100), "P1");
  EXPECT_EQ(text("IC-R8500", 19'123), "bank 19 channel 123");
  EXPECT_EQ(text("IC-R8500", 23'001), "bank 23 (PROG) channel 0P2");
  EXPECT_EQ(text("IC-R8600", 512), "group 5 channel 12");
  EXPECT_EQ(*RecordAddress(*FindReceiverModel("IC-R8600")->record, 512),
            (Bytes{0x00, 0x05, 0x00, 0x12}));
  EXPECT_EQ(*RecordAddress(*FindReceiverModel("IC-R8500")->record, 19'123),
            (Bytes{0x19, 0x01, 0x23}));
  // The program-scan edges of the IC-R8600 are only ever written.
  EXPECT_FALSE(CanClearMemory(*FindReceiverModel("IC-R8600"), 10'205));
  EXPECT_TRUE(CanClearMemory(*FindReceiverModel("IC-R8600"), 10'105));
  EXPECT_TRUE(CanClearMemory(*FindReceiverModel("IC-R8600"), 9'999));
}

}  // namespace
}  // namespace chanbox
