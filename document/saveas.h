#pragma once
// Save As: the document under a unit file the user chose, its names files laid out as the
// document's are, so that opening the new unit file finds exactly the files written.
#include <string>
#include <vector>

#include "document/unitdocument.h"

struct SaveAsPlan {
  UnitDocument Document;  // the document with the paths it takes
  std::string NewFolder;  // the language folder to make before the save; empty when none is missing
};

// Where a Save As to `unitFile` writes, for the language version (0 German, 1 English). Names
// files beside the document's unit file go beside the new one; names files in the language
// folder go to the language folder of the new unit file when its folder is a LIB folder, else
// beside it. The document's own unit file gives a plain Save. Throws, saying what is in the way
// and what to do, when the new unit file is a names file of the document or is named like one,
// or when an open of it would find a names file other than the one written (also one the
// document does not have).
SaveAsPlan PlanSaveAs(const UnitDocument& document, const std::string& unitFile, int version);

// The other unit files (unit*.dat) in the folder of the planned unit file that read the names
// files the Save As writes, and whose names those would change: their paths, in name order. The
// document's own unit file counts when it lies there. Throws as BuildDocumentFiles does.
std::vector<std::string> UnitFilesWhoseNamesChange(const SaveAsPlan& plan, int version, const ScrambleKey& key);

// Plans, makes a missing language folder and saves as SaveUnitDocument does; then the document
// takes the new paths. A failure leaves the document as it was, and a folder made here is removed
// again when it is empty.
SaveReport SaveUnitDocumentAs(UnitDocument& document, const std::string& unitFile, int version, SaveRun& run,
                              OnDiskChanges changes = OnDiskChanges::Refuse);
