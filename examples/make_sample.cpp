// make_sample OUTDIR [SOURCEDIR]: writes the sample game folder from its JSON source.
#include <exception>
#include <iostream>
#include <string>

#include "samplefiles.h"

#ifndef UE_SAMPLE_SOURCE
// The build may define this folder itself; the usage text shows whichever value was compiled in.
#define UE_SAMPLE_SOURCE "source"
#endif

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: make_sample OUTDIR [SOURCEDIR]\n"
                 "Writes LIB/UNIT.DAT and UNIT000.TXT, WC000.DAT in GER and ENG under OUTDIR from\n"
                 "SOURCEDIR/"
              << kSampleSourceName << " and SOURCEDIR/" << kSampleEnglishName
              << " (default SOURCEDIR: " << UE_SAMPLE_SOURCE << ").\n";
    return 2;
  }
  try {
    // The output folder comes first on the command line but is the second argument here. Paths are
    // printed after all files are written, so a failed write lists none.
    for (const std::string& path : WriteSampleFiles(argc == 3 ? argv[2] : UE_SAMPLE_SOURCE, argv[1]))
      std::cout << "Wrote " << path << '\n';
  } catch (const std::exception& e) {
    std::cerr << "make_sample: " << e.what() << '\n';
    return 2;
  }
  return 0;
}
