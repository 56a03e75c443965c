#pragma once
// Sets a flag for the lifetime of the guard, also when what it guards fails.
class FlagGuard {
 public:
  explicit FlagGuard(bool& flag) : FFlag(flag) { FFlag = true; }
  ~FlagGuard() { FFlag = false; }
  FlagGuard(const FlagGuard&) = delete;
  FlagGuard& operator=(const FlagGuard&) = delete;

 private:
  bool& FFlag;
};
