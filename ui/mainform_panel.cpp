/*
 * Window methods with empty bodies: calling them changes neither window nor record.
 */
#include "mainform.h"

void TMainForm::CreatePanel() {}
void TMainForm::ShowUnitPanel(const TMemUnit&) {}
void TMainForm::StoreUnit(TMemUnit&) {}
