#pragma once
// What a control of the window shows of the unit: a field of the core's table and bits of its value.
struct UnitField;

struct ControlBinding {
  const UnitField* Field = nullptr;
  int FirstBit = 0;  // of the field's value
  int BitCount = 0;  // 0: the whole value
};
