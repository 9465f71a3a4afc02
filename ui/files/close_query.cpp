#include "ui/files/close_query.h"

#include "ui/files/message_dialog.h"

bool NuAskCloseQuestion(NuControl& window, const NuString& question) { return NuAskQuestion(question, &window, true); }
