#pragma once
// The range error as the user meets it: the field named by its caption (the control's accessible
// name), the value as the control shows it, and what the control takes.
class SpinEdit;

// `value`, read from `spin` and perhaps capped, when it lies in 0..limit; otherwise throws
// std::out_of_range naming the field, the text as typed and the spin edit's range.
int CheckedInput(const SpinEdit& spin, long long value, long long limit);
// As above with the spin edit's own value.
int CheckedInput(const SpinEdit& spin, long long limit);
