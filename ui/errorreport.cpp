#include "errorreport.h"
void SetMessageSink(MessageSink) {}
void ShowWarning(const QString&) {}
void ReportError(const QString&) {}
