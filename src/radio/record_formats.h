#pragma once
// The memory records of the IC-R75, IC-R8500 and IC-R8600 (record_layout.h), each field with
// where it comes from (record_formats.cpp). Their rows in receiver_models.cpp point here.

#include "radio/record_layout.h"

namespace chanbox {

extern const MemoryRecordFormat kIcR75Record;
extern const MemoryRecordFormat kIcR8500Record;
extern const MemoryRecordFormat kIcR8600Record;

}  // namespace chanbox
