#include <cwchar>
#include <iostream>
#include <string>
#include <vector>

#include "cli.h"

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
#endif

namespace {

#if defined(_WIN32)
// The arguments as Windows keeps them (UTF-16), in UTF-8 as every text of the program is: argv
// would hold them in the ANSI code page, which loses every character it does not have.
std::vector<std::string> Arguments() {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 1; wide != nullptr && i < count; ++i) {
    const int length = static_cast<int>(std::wcslen(wide[i]));
    std::string utf8(
        static_cast<std::size_t>(::WideCharToMultiByte(CP_UTF8, 0, wide[i], length, nullptr, 0, nullptr, nullptr)),
        '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide[i], length, utf8.data(), static_cast<int>(utf8.size()), nullptr, nullptr);
    args.push_back(std::move(utf8));
  }
  ::LocalFree(wide);
  return args;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
#if defined(_WIN32)
  (void)argc, (void)argv;
  const std::vector<std::string> args = Arguments();
  // The output is UTF-8 with "\n" line ends, byte for byte as on Linux, also into a file; a
  // console is told that it is UTF-8.
  ::_setmode(::_fileno(stdin), _O_BINARY);
  ::_setmode(::_fileno(stdout), _O_BINARY);
  ::_setmode(::_fileno(stderr), _O_BINARY);
  ::SetConsoleOutputCP(CP_UTF8);
#else
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
#endif
  const int status = RunCli(args, std::cout, std::cerr);
  std::cout.flush();
  return std::cout ? status : kExitError;
}
