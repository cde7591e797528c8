/*
 * Declares one entry point per verb; the command table binds each of them to a name. Each function
 * receives the Context of one invocation, takes its own options out of context.args, and writes
 * its output to context.out or throws UsageError or CommandError.
 */
#pragma once
// One function per verb, named after it ("searchCommand" runs "search"); each lives in the file
// named after its verb.

namespace kestrel::cli {

// A forward declaration is enough because every function takes Context only by reference. Files
// that call members of Context include cli/command.h.
struct Context;

void initCommand(Context& context);
void drawCommand(Context& context);
void historyAddCommand(Context& context);
void historyDeleteLastCommand(Context& context);
void historyDeleteAfterCommand(Context& context);
void historyNextCommand(Context& context);
void historyExportCommand(Context& context);
void historyImportCommand(Context& context);
void demoCommand(Context& context);
void updateHistoryCommand(Context& context);
void formulaAddCommand(Context& context);
void formulaImportCommand(Context& context);
void formulaListCommand(Context& context);
void formulaExportCommand(Context& context);
void formulaDeleteCommand(Context& context);
void formulaClearCommand(Context& context);
void formulaParseCommand(Context& context);
void valuesCommand(Context& context);
void stepsCommand(Context& context);
void evalCommand(Context& context);
void predictCommand(Context& context);
void pastCommand(Context& context);
void backtestCommand(Context& context);
void searchCommand(Context& context);
void optimiseCommand(Context& context);
void exportHistoryCommand(Context& context);
void exportFormulasCommand(Context& context);
void exportErrorsCommand(Context& context);
void exportDetailCommand(Context& context);
void exportStepsCommand(Context& context);
void exportHistoryListCommand(Context& context);

void updateFormulasCommand(Context& context);

} // namespace kestrel::cli
